#ifndef TWACCOUNTMEEGO_P_H
#define TWACCOUNTMEEGO_P_H

#include "accountbinding.h"
#include "signinrun.h"
#include "twaccountmeego.h"

#include <SignOn/Error>
#include <SignOn/IdentityInfo>
#include <SignOn/SessionData>

namespace TwMeego {

/*!
 * What is Twitter's own about its account: the last account of the store, the
 * three cached states, the OAuth sign-in with its xauth conversion and its
 * error codes. The binding and the run do what Facebook does alike.
 */
class TwAccountMeegoPrivate
{
    Q_DECLARE_PUBLIC(TwAccountMeego)

public:
    explicit TwAccountMeegoPrivate(TwAccountMeego *q);

    void refreshStates(Accounts::Account *account);
    //! Tells the owners the stored value of \a key (and of the Event state for "events").
    void reportSetting(const QString &key);
    bool isAccountGlobalEnabled(Accounts::Account *account);
    bool isAccountContactEnabled(Accounts::Account *account);
    bool isAccountEventEnabled(Accounts::Account *account);

    void authorize(qint32 credentialsId, bool renewToken, bool silent);
    void checkIfXAuth();
    void createSession();

    // Slots of the public object's meta-object.
    void settingChanged(const char *setting);
    void onAccountCreated(Accounts::AccountId id);
    void onEnabledEvent(Accounts::AccountId id);
    void onAccountRemoved(Accounts::AccountId id);
    void onAccountUpdated(Accounts::AccountId id);
    void onError(const SignOn::Error &err);
    void onResponse(const SignOn::SessionData &sessionData);
    void onInfoReceived(const SignOn::IdentityInfo &info);
    void onCredentialsStored(quint32 id);

    //! The events-feed state's setting, watched from the start.
    static inline const QString EventsKey = QStringLiteral("events");
    //! The notifications' master switch.
    static inline const QString NotificationKey = QStringLiteral("tw-notif-main");

    TwAccountMeego *const q_ptr;
    AccountBinding binding;
    SignInRun run;
    bool globalEnabled = false;
    bool contactEnabled = false;
    bool eventEnabled = false;
    bool renewToken = false;
    bool silent = false;
};

}

#endif
