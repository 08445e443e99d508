/*
 * Builds a settings page from blocks laid out top to bottom and keeps its switches in step with
 * the account. beginPage() comes first and finishPage() last, or showFailure() alone; the header
 * row goes before the option rows, whose switches read the main setting when made. User toggles
 * write through writeSettings() or writeMainKey(); values the store reports pass through
 * onSettingChanged(), which raises following so that the handlers write nothing.
 */
#include "settingspage.h"

#include <mbutton.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mseparator.h>

SettingsPage::SettingsPage(QGraphicsWidget *parent)
    : DcpStylableWidget(parent)
{
}

SettingsPage::~SettingsPage() = default;

bool SettingsPage::back()
{
    return true;
}

void SettingsPage::writeMainKey(const QString &key, bool checked)
{
    writeSettings({{key, checked}});
}

void SettingsPage::beginPage()
{
    // The layout is set on the widget only by finishPage(); until then the rows collect here.
    pageLayout = new MLayout;
    policy = new MLinearLayoutPolicy(pageLayout, Qt::Vertical);
}

void SettingsPage::addHeaderRow(const char *titleId, const QString &key)
{
    auto *row = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(row, Qt::Horizontal);

    auto *label = new MLabel(qtTrId(titleId), this);
    label->setStyleName(QStringLiteral("CommonHeaderInverted"));
    label->setWordWrap(true);
    rowPolicy->addItem(label, Qt::AlignVCenter);

    mainKey = key;
    mainSwitch = new MButton(this);
    mainSwitch->setViewType(MButton::switchType);
    mainSwitch->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    mainSwitch->setObjectName(key);
    mainSwitch->setEnabled(accountEnabled);
    mainSwitch->setCheckable(true);
    mainSwitch->setChecked(settings.value(key));
    // Connected once the state is set: building the page writes nothing.
    connect(mainSwitch, SIGNAL(toggled(bool)), this, SLOT(onTopOptionChanged(bool)));
    rowPolicy->addItem(mainSwitch, Qt::AlignLeft | Qt::AlignVCenter);

    policy->addItem(row);
}

void SettingsPage::addSeparator()
{
    auto *separator = new MSeparator(this, Qt::Horizontal);
    separator->setStyleName(QStringLiteral("CommonHeaderDividerInverted"));
    policy->addItem(separator);
}

void SettingsPage::addOptionRow(const char *titleId, const QString &key)
{
    auto *item = new MListItem;
    item->setStyleName(QStringLiteral("CommonPanelInverted"));
    auto *row = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(row, Qt::Horizontal);
    rowPolicy->setContentsMargins(0, 0, 0, 0);
    item->setContentsMargins(0, 0, 0, 0);
    item->setLayout(row);

    auto *label = new MLabel(qtTrId(titleId), this);
    label->setStyleName(QStringLiteral("CommonSingleTitleInverted"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setWordWrap(true);
    rowPolicy->addItem(label, Qt::AlignLeft | Qt::AlignVCenter);

    // newSwitch() enables the option from the main setting and the account's state, so the header
    // row must come before.
    MButton *option = newSwitch(key);
    option->setViewType(MButton::switchType);
    option->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    // Connected after newSwitch() has set the checked state, so making the row writes nothing.
    connect(option, SIGNAL(toggled(bool)), this, SLOT(onSubOptionChanged(bool)));
    rowPolicy->addItem(option, Qt::AlignRight | Qt::AlignVCenter);

    policy->addItem(item);
    addOption(option);
}

void SettingsPage::addSpacer()
{
    auto *spacer = new MStylableWidget(this);
    spacer->setStyleName(QStringLiteral("CommonLargeSpacer"));
    spacer->setContentsMargins(0, 0, 0, 0);
    policy->addItem(spacer);
}

void SettingsPage::finishPage()
{
    // Index -1 puts the stretch after the last block, which pushes the rows to the top of the
    // page.
    policy->insertStretch(-1, 4);
    setLayout(pageLayout);
}

MLabel *SettingsPage::showFailure(const char *textId)
{
    // Used instead of beginPage() and finishPage(): it makes and sets its own one-item layout.
    pageLayout = new MLayout;
    policy = new MLinearLayoutPolicy(pageLayout, Qt::Vertical);
    auto *label = new MLabel(qtTrId(textId), this);
    label->setStyleName(QStringLiteral("CommonApplicationHeaderInverted"));
    label->setWordWrap(true);
    policy->addItem(label);
    setLayout(pageLayout);
    return label;
}

bool SettingsPage::optionsEnabled() const
{
    return settings.value(mainKey) && accountEnabled;
}

MButton *SettingsPage::newSwitch(const QString &key)
{
    auto *option = new MButton(this);
    option->setObjectName(key);
    option->setCheckable(true);
    option->setEnabled(optionsEnabled());
    option->setChecked(settings.value(key));
    return option;
}

void SettingsPage::addOption(MButton *option)
{
    options.append(option);
}

void SettingsPage::onSettingChanged(const QString &key, bool value)
{
    // A key is looked up in the main switch first, then among the options; the last matching
    // option wins.
    MButton *toggle = key == mainKey ? mainSwitch : nullptr;
    for (MButton *option : qAsConst(options)) {
        if (option->objectName() == key)
            toggle = option;
    }
    // An unknown key, or a switch already showing the value, stops here, so no toggled() fires and
    // nothing starts a loop back to the store.
    if (!toggle || toggle->isChecked() == value)
        return;
    // The switch's handlers run as for a click (the options follow the main
    // switch), but write nothing: the store has this value already.
    following = true;
    toggle->setChecked(value);
    following = false;
}

void SettingsPage::onTopOptionChanged(bool checked)
{
    // The cached setting is updated before the options are enabled, so optionsEnabled() sees the
    // new main value at once.
    settings.insert(mainKey, checked);
    if (!following) {
        writeMainKey(mainKey, checked);
    }
    for (MButton *option : qAsConst(options))
        option->setEnabled(checked);
}

void SettingsPage::onSubOptionChanged(bool checked)
{
    auto *option = qobject_cast<MButton *>(sender());
    // A switch moved by onSettingChanged() raises following, and its value is already in the
    // store.
    if (!option || following)
        return;
    writeSettings({{option->objectName(), checked}});
}

void SettingsPage::onAccountEnabled()
{
    if (mainSwitch)
        mainSwitch->setEnabled(true);
    // Options come back only if the main setting is on; for example, with main off they stay
    // disabled even though the account is enabled.
    const bool on = settings.value(mainKey);
    for (MButton *option : qAsConst(options))
        option->setEnabled(on);
    accountEnabled = true;
}

void SettingsPage::onAccountDisabled()
{
    if (mainSwitch)
        mainSwitch->setEnabled(false);
    for (MButton *option : qAsConst(options))
        option->setEnabled(false);
    accountEnabled = false;
}

void SettingsPage::onAccountRemoved()
{
    // Without an account the page has nothing to show, so it asks to be closed.
    Q_EMIT closePage();
}
