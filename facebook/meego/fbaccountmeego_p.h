#ifndef FBACCOUNTMEEGO_P_H
#define FBACCOUNTMEEGO_P_H

#include "accountbinding.h"
#include "fbaccountmeego.h"
#include "signinrun.h"

#include <SignOn/Error>
#include <SignOn/SessionData>

namespace FbMeego {

/*!
 * What is Facebook's own about its account: the first account of the store,
 * replaced by any Facebook account created later, the enabled events of its
 * "IM" services, and the sign-on daemon's Facebook login with the caller's
 * keys and the cancel flag. The binding and the run do what Twitter does alike.
 */
class FbAccountMeegoPrivate
{
    Q_DECLARE_PUBLIC(FbAccountMeego)

public:
    explicit FbAccountMeegoPrivate(FbAccountMeego *q);

    // Slots of the public object's meta-object.
    void onEnabledEvent(Accounts::AccountId id);
    void onAccountRemoved(Accounts::AccountId id);
    void onAccountAdded(Accounts::AccountId id);
    void onError(const SignOn::Error &err);
    void onResponse(const SignOn::SessionData &sessionData);
    void failLogin();
    void settingChanged(const char *setting);

    //! The provider of the account, and the first part of "social-uid".
    static inline const QString Provider = QStringLiteral("facebook");

    FbAccountMeego *const q_ptr;
    AccountBinding binding;
    SignInRun run;
    QString apiKey;
    QString secondKey;
    QString secretKey;
    bool imServiceEnabled = true;
    bool canceledByUser = false;
};

}

#endif
