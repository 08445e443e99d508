#ifndef FBSETTINGSBRIEF_H
#define FBSETTINGSBRIEF_H

#include "settingsbrief.h"

namespace FbPlatform {
class FbPlatformAccount;
}

/*!
 * Whether Facebook items go to the events feed: the account setting
 * "fb-news_main" as a switch. It offers a value while the account exists and
 * is enabled, drops the user's changes while the account is disabled, and
 * follows changes of the setting made elsewhere.
 */
class FbSettingsBrief : public SettingsBrief
{
    Q_OBJECT

public:
    FbSettingsBrief();
    ~FbSettingsBrief() override;

    bool toggle() const override;
    //! The user's change: written at once, unless the account is disabled.
    void setValue(const QVariant &value) override;

private Q_SLOTS:
    void onAccountAdded();
    void onAccountRemoved();
    void onAccountEnabled();
    void onAccountDisabled();
    void onSettingsChanged(const QString &name, const bool &value);

private:
    //! The stored setting; false when the account does not answer it.
    bool storedValue();

    FbPlatform::FbPlatformAccount *account;
};

#endif
