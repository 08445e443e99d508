#include "twsettingswidget.h"

#include <mbutton.h>
#include <mbuttongroup.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <twfactorymeego.h>
#include <twplatformaccount.h>

namespace {

const QString MainKey = QStringLiteral("tw-notif-main");
const QString MessagesKey = QStringLiteral("tw-notif-msg");
const QString MentionsKey = QStringLiteral("tw-notif-mention");
const QString FollowedKey = QStringLiteral("tw-notif-followed");
const QString AnyoneKey = QStringLiteral("tw-notif-anyone");

}

TwSettingsWidget::TwSettingsWidget(QGraphicsWidget *parent)
    : SettingsPage(parent),
      account(TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter())
{
    if (!account->hasValidAccount()) {
        showFailure("qtn_twit_no_account");
        return;
    }

    setSettings(account->getSettings({MainKey, MessagesKey, MentionsKey, FollowedKey, AnyoneKey}));
    setAccountEnabled(account->isAccountServicetypeEnabled(TwServiceType::Global));
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    // A change made elsewhere (another process, the client application) shows on the open page, and a
    // screen reader hears of it. The adapter watches a key once, however often it is asked.
    account->setSettingsListener({MainKey, MessagesKey, MentionsKey, FollowedKey, AnyoneKey});
    connect(account, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingChanged(QString,bool)));
    connect(account, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)),
            this, SLOT(onAccountStateChanged(TwServiceType::Servicetype,bool)));

    beginPage();
    addHeaderRow("qtn_twit_twitter_notifications", MainKey);
    addSeparator();
    addOptionRow("qtn_twit_notifications_messages", MessagesKey);
    addOptionRow("qtn_twit_notifications_mentions", MentionsKey);
    addSpacer();
    addMentionSources({"qtn_twit_notifications_mentions_from_followings",
                       "qtn_twit_notifications_mentions_from_anyone"},
                      {FollowedKey, AnyoneKey});
    finishPage();
}

TwSettingsWidget::~TwSettingsWidget() = default;

void TwSettingsWidget::addMentionSources(const QList<const char *> &titleIds, const QStringList &keys)
{
    auto *layout = new MLayout;
    auto *policy = new MLinearLayoutPolicy(layout, Qt::Vertical);
    auto *group = new MButtonGroup(this);
    // The option added last, the mentions switch, shows and hides the sources.
    connect(optionSwitches().last(), SIGNAL(toggled(bool)), this, SLOT(toggleMentionOptions(bool)));

    QList<MButton *> buttons;
    for (int i = 0; i < keys.size(); ++i) {
        MButton *button = newSwitch(keys.at(i));
        button->setStyleName(QString());
        button->setText(qtTrId(titleIds.at(i)));
        button->setVisible(setting(MentionsKey));
        button->setViewType(MButton::groupType);
        policy->addItem(button, Qt::AlignHCenter);
        group->addButton(button, int(qHash(keys.at(i))));
        addOption(button);
        buttons.append(button);
    }
    // Connected once all are in the group, which may settle their states as
    // they join: building the page writes nothing.
    for (MButton *button : qAsConst(buttons))
        connect(button, SIGNAL(toggled(bool)), this, SLOT(onSubOptionChanged(bool)));

    buttons.first()->setStyleName(QStringLiteral("CommonTopSplitButtonInverted"));
    buttons.last()->setStyleName(QStringLiteral("CommonBottomSplitButtonInverted"));
    group->setExclusive(true);
    pagePolicy()->addItem(layout, Qt::AlignHCenter);
}

void TwSettingsWidget::writeSettings(const QMap<QString, bool> &settings)
{
    account->setSettings(settings);
}

void TwSettingsWidget::writeMainKey(const QString &, bool checked)
{
    // The adapter stores the notification state as "tw-notif-main": the key and the state in one commit.
    account->setServicetypeState(TwServiceType::Notification, checked);
}

void TwSettingsWidget::toggleMentionOptions(bool enabled)
{
    const QList<MButton *> &options = optionSwitches();
    for (int i = qMax(0, options.size() - 2); i < options.size(); ++i)
        options.at(i)->setVisible(enabled);
}

void TwSettingsWidget::onAccountStateChanged(TwServiceType::Servicetype type, bool enabled)
{
    if (type != TwServiceType::Global)
        return;
    if (enabled)
        onAccountEnabled();
    else
        onAccountDisabled();
}
