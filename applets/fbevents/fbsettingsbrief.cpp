#include "fbsettingsbrief.h"

#include <fbfactorymeego.h>
#include <fbplatformaccount.h>

namespace {

const QString NewsKey = QStringLiteral("fb-news_main");

}

FbSettingsBrief::FbSettingsBrief()
    : account(FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter())
{
    if (account->hasValidAccount()) {
        toggleState = storedValue();
        available = account->isAccountEnabled();
    } else {
        text = qtTrId("qtn_fbk_no_account");
    }
    title = qtTrId("qtn_fbk_events_feed");

    connect(account, SIGNAL(accountAdded()), this, SLOT(onAccountAdded()));
    connect(account, SIGNAL(accountEnabled()), this, SLOT(onAccountEnabled()));
    connect(account, SIGNAL(accountDisabled()), this, SLOT(onAccountDisabled()));
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
    // Changes made elsewhere (another brief, the client application) show on
    // the line. The adapter watches a key once, however often it is asked.
    account->setSettingsListener({NewsKey});
    connect(account, SIGNAL(settingsChanged(QString,bool)), this, SLOT(onSettingsChanged(QString,bool)));
}

FbSettingsBrief::~FbSettingsBrief() = default;

bool FbSettingsBrief::toggle() const
{
    return toggleState;
}

void FbSettingsBrief::setValue(const QVariant &value)
{
    // No state to write: an invalid value must not store "off".
    if (accountDisabled || !value.isValid())
        return;
    toggleState = value.toBool();
    account->setSettings({{NewsKey, toggleState}});
}

void FbSettingsBrief::onAccountAdded()
{
    text.clear();
    available = true;
    Q_EMIT valuesChanged();
}

void FbSettingsBrief::onAccountRemoved()
{
    text = qtTrId("qtn_fbk_no_account");
    available = false;
    Q_EMIT valuesChanged();
    toggleState = false;
    // The disabled state was the removed account's: a later account takes the user's changes.
    accountDisabled = false;
    Q_EMIT valuesChanged();
}

void FbSettingsBrief::onAccountEnabled()
{
    accountDisabled = false;
    toggleState = storedValue();
    available = true;
    Q_EMIT valuesChanged();
}

void FbSettingsBrief::onAccountDisabled()
{
    accountDisabled = true;
    toggleState = false;
    Q_EMIT valuesChanged();
    available = false;
    Q_EMIT valuesChanged();
}

void FbSettingsBrief::onSettingsChanged(const QString &name, const bool &value)
{
    // While the account is disabled the line shows off whatever is stored;
    // enabling it reads the setting again. The brief's own writes come back
    // here too, and change nothing.
    if (name != NewsKey || accountDisabled || value == toggleState)
        return;
    toggleState = value;
    Q_EMIT valuesChanged();
}

bool FbSettingsBrief::storedValue()
{
    return account->getSettings({NewsKey}).value(NewsKey, false);
}
