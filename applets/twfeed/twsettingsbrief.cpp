#include "twsettingsbrief.h"

#include <twfactorymeego.h>
#include <twplatformaccount.h>

TwSettingsBrief::TwSettingsBrief()
    : account(TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter())
{
    title = qtTrId("qtn_twit_events_feed");
    if (account->hasValidAccount()) {
        toggleState = account->isAccountServicetypeEnabled(TwServiceType::Event);
        available = account->isAccountServicetypeEnabled(TwServiceType::Global);
    } else {
        text = qtTrId("qtn_twit_no_account");
    }

    connect(account, SIGNAL(accountAdded()), this, SLOT(onAccountAdded()));
    connect(account, SIGNAL(accountStateChanged(TwServiceType::Servicetype,bool)),
            this, SLOT(onAccountStateChanged(TwServiceType::Servicetype,bool)));
    connect(account, SIGNAL(accountRemoved()), this, SLOT(onAccountRemoved()));
}

TwSettingsBrief::~TwSettingsBrief() = default;

void TwSettingsBrief::setValue(const QVariant &value)
{
    if (!value.isValid())
        return;
    toggleState = value.toBool();
    if (!accountDisabled && account->setServicetypeState(TwServiceType::Event, toggleState)) {
        awaitingStore = true;
        written = toggleState;
    }
}

void TwSettingsBrief::onAccountAdded()
{
    text.clear();
    available = true;
    toggleState = account->isAccountServicetypeEnabled(TwServiceType::Event);
    Q_EMIT valuesChanged();
}

void TwSettingsBrief::onAccountRemoved()
{
    // The adapter still holds the account while it tells of the removal, so
    // asking it would keep the no-account text off the line.
    text = qtTrId("qtn_twit_no_account");
    // The disabled state was the removed account's: a later account takes the user's changes.
    accountDisabled = false;
    dropValue();
}

void TwSettingsBrief::onAccountStateChanged(TwServiceType::Servicetype type, bool enabled)
{
    if (type == TwServiceType::Event) {
        // Events turned on or off elsewhere are not followed; the store's
        // answer to our own write is, until it confirms what was written.
        if (!awaitingStore)
            return;
        awaitingStore = enabled != written;
        if (enabled != toggleState) {
            toggleState = enabled;
            Q_EMIT valuesChanged();
        }
        return;
    }
    if (type != TwServiceType::Global)
        return;
    accountDisabled = !enabled;
    if (enabled)
        onAccountAdded();
    else
        dropValue();
}

void TwSettingsBrief::dropValue()
{
    toggleState = false;
    Q_EMIT valuesChanged();
    available = false;
    Q_EMIT valuesChanged();
}
