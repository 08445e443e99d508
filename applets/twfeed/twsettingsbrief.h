#ifndef TWSETTINGSBRIEF_H
#define TWSETTINGSBRIEF_H

#include "settingsbrief.h"

#include <twservicetype.h>

namespace TwPlatform {
class TwPlatformAccount;
}

/*!
 * Whether Twitter items go to the events feed: the account's events state
 * (TwServiceType::Event) as a switch. It offers a value while the account
 * exists and is enabled; while the account is disabled the user's changes
 * are kept on the line but not written, and enabling it reads the state again.
 * The switch state is offered through value() only. Events turned on or off
 * elsewhere are not followed, but the answer to the brief's own write is:
 * a write the store refused puts the switch back where the store has it.
 */
class TwSettingsBrief : public SettingsBrief
{
    Q_OBJECT

public:
    TwSettingsBrief();
    ~TwSettingsBrief() override;

    //! The user's change; written unless the account is disabled. An invalid value is ignored.
    void setValue(const QVariant &value) override;

private Q_SLOTS:
    void onAccountAdded();
    void onAccountRemoved();
    void onAccountStateChanged(TwServiceType::Servicetype type, bool enabled);

private:
    //! The switch off, then no value offered; each step shown.
    void dropValue();

    TwPlatform::TwPlatformAccount *account;
    bool awaitingStore = false; //!< a write of the brief's own is not yet confirmed by the store
    bool written = false;       //!< the state that write asked for
};

#endif
