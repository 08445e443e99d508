/*
 * Builds the Facebook notification page from the shared account adapter: it reads the four keys
 * once, listens for changes to them and to the account's state, and writes each user toggle back
 * through the adapter.
 */
#include "fbsettingswidget.h"

#include <fbfactorymeego.h>
#include <fbplatformaccount.h>
#include <mlabel.h>

namespace {

const QString MainKey = QStringLiteral("fb-notif_main");
const QString MessagesKey = QStringLiteral("fb-notif-msg");
const QString FriendRequestsKey = QStringLiteral("fb-notif-friendreq");
const QString GeneralKey = QStringLiteral("fb-notif-general");

}

FbSettingsWidget::FbSettingsWidget(QGraphicsWidget *parent)
    : SettingsPage(parent),
      account(FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter())
{
    if (!account->hasValidAccount()) {
        // Without an account the page is only this line, and no account signal is connected.
        showFailure("qtn_fbk_no_account")->setAlignment(Qt::AlignHCenter);
        return;
    }

    setSettings(account->getSettings({MainKey, MessagesKey, FriendRequestsKey, GeneralKey}));
    // Both are set before the rows are built, since the switches take their checked and enabled
    // states from them.
    setAccountEnabled(account->isAccountEnabled());
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    // A change made elsewhere (another process, the client application) shows on the open page, and a
    // screen reader hears of it. The adapter watches a key once, however often it is asked.
    account->setSettingsListener({MainKey, MessagesKey, FriendRequestsKey, GeneralKey});
    connect(account, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingChanged(QString,bool)));
    connect(account, SIGNAL(accountEnabled()), this, SLOT(onAccountEnabled()));
    connect(account, SIGNAL(accountDisabled()), this, SLOT(onAccountDisabled()));

    // Header first: the option rows' switches read the main setting when they are made.
    beginPage();
    addHeaderRow("qtn_fbk_notifications", MainKey);
    addSeparator();
    addOptionRow("qtn_fbk_notifications_messages", MessagesKey);
    addOptionRow("qtn_fbk_notifications_friend_requests", FriendRequestsKey);
    addOptionRow("qtn_fbk_notifications_notifications", GeneralKey);
    finishPage();
}

FbSettingsWidget::~FbSettingsWidget() = default;

void FbSettingsWidget::writeSettings(const QMap<QString, bool> &settings)
{
    account->setSettings(settings);
}
