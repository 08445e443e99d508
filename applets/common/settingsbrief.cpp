/*
 * Answers the control panel's questions for a switch brief from fields that the derived briefs set
 * and keep current.
 */
#include "settingsbrief.h"

SettingsBrief::SettingsBrief(QObject *parent)
    : DcpBrief(parent)
{
}

SettingsBrief::~SettingsBrief() = default;

int SettingsBrief::widgetTypeID() const
{
    return DcpWidgetType::Toggle;
}

QString SettingsBrief::valueText() const
{
    return text;
}

QString SettingsBrief::titleText() const
{
    return title;
}

QVariant SettingsBrief::value() const
{
    return available ? QVariant(toggleState) : QVariant();
}
