/*
 * Defaults for a brief that shows a plain, empty label: empty strings, an invalid value, the
 * switch off, and setters that discard what they are given.
 */
#include "dcpbrief.h"

DcpBrief::DcpBrief(QObject *parent)
    : QObject(parent)
{
}

DcpBrief::~DcpBrief() = default;

int DcpBrief::widgetTypeID() const
{
    // Label, so a brief that overrides nothing is shown as its title and value text only.
    return DcpWidgetType::Label;
}

QString DcpBrief::valueText() const
{
    return QString();
}

QString DcpBrief::icon() const
{
    return QString();
}

QString DcpBrief::toggleIconId() const
{
    return QString();
}

Qt::Alignment DcpBrief::align() const
{
    return Qt::AlignLeft;
}

bool DcpBrief::toggle() const
{
    return false;
}

void DcpBrief::setToggle(bool)
{
}

QString DcpBrief::image() const
{
    return QString();
}

QString DcpBrief::titleText() const
{
    return QString();
}

QString DcpBrief::helpId() const
{
    return QString();
}

int DcpBrief::minValue() const
{
    return 0;
}

int DcpBrief::maxValue() const
{
    // Together with minValue(), the default range runs from 0 to 100.
    return 100;
}

int DcpBrief::sliderSteps() const
{
    return 0;
}

void DcpBrief::setValue(const QVariant &)
{
}

QVariant DcpBrief::value() const
{
    return QVariant();
}

QStringList DcpBrief::possibleValues() const
{
    return {};
}
