/*
 * Builds a list row of two wrapped labels and, for a toggle brief, a switch, then keeps them in
 * step with the brief. refresh() reads the title, value text and value at construction and again
 * on each valuesChanged(), and a user's click writes to the brief and refreshes at once. The brief
 * is held through a QPointer, so once it is destroyed both slots return without touching it.
 */
#include "briefrow.h"

#include <dcpbrief.h>
#include <mbutton.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>

BriefRow::BriefRow(const QString &appletName, DcpBrief *brief, QGraphicsItem *parent)
    : MListItem(parent), applet(appletName), source(brief)
{
    setStyleName(QStringLiteral("CommonPanelInverted"));

    auto *rowLayout = new MLayout;
    auto *row = new MLinearLayoutPolicy(rowLayout, Qt::Horizontal);
    auto *textLayout = new MLayout;
    auto *texts = new MLinearLayoutPolicy(textLayout, Qt::Vertical);

    title = new MLabel(this);
    title->setStyleName(QStringLiteral("CommonTitleInverted"));
    title->setWordWrap(true);
    texts->addItem(title, Qt::AlignLeft | Qt::AlignVCenter);
    value = new MLabel(this);
    value->setStyleName(QStringLiteral("CommonSubTitleInverted"));
    value->setWordWrap(true);
    texts->addItem(value, Qt::AlignLeft | Qt::AlignVCenter);
    row->addItem(textLayout, Qt::AlignLeft | Qt::AlignVCenter);

    // A null brief, or any other widget type, gives a row without a switch, and toggle stays null.
    if (brief && brief->widgetTypeID() == DcpWidgetType::Toggle) {
        toggle = new MButton(this);
        toggle->setViewType(MButton::switchType);
        toggle->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
        toggle->setObjectName(appletName);
        toggle->setCheckable(true);
        row->addItem(toggle, Qt::AlignRight | Qt::AlignVCenter);
        // The brief's title names its switch for a screen reader; the value text sits below it.
        title->setBuddy(toggle);
        // clicked(), not toggled(): only the user's action writes; refresh() only shows.
        connect(toggle, &MButton::clicked, this, &BriefRow::onSwitchClicked);
    }
    setLayout(rowLayout);

    // With a null brief nothing is connected, and the refresh() below leaves both labels empty.
    if (brief)
        connect(brief, &DcpBrief::valuesChanged, this, &BriefRow::refresh);
    refresh();
}

BriefRow::~BriefRow() = default;

QString BriefRow::appletName() const
{
    return applet;
}

DcpBrief *BriefRow::brief() const
{
    return source;
}

MButton *BriefRow::toggleSwitch() const
{
    return toggle;
}

void BriefRow::refresh()
{
    if (!source)
        return;
    title->setText(source->titleText());
    const QString text = source->valueText();
    value->setText(text);
    value->setVisible(!text.isEmpty());
    if (toggle) {
        const QVariant current = source->value();
        toggle->setChecked(current.isValid() ? current.toBool() : source->toggle());
        toggle->setEnabled(current.isValid());
    }
}

void BriefRow::onSwitchClicked(bool checked)
{
    if (!source)
        return;
    // The new state goes to the brief as a bool in a QVariant. If the brief does not keep it, the
    // refresh below sets the switch back to what value() reports.
    source->setValue(QVariant(checked));
    // A brief need not announce a change the user made; show what it holds now.
    refresh();
}
