/*
 * Maps a sign-on daemon error type to the library's sign-in error. Each SignOn::Error type listed
 * returns the TwLoginError of the same name.
 */
#include "twloginerrormap.h"

#include <SignOn/Error>

namespace TwMeego {

// The type arrives as a plain int, the way err.type() yields it, so any value can reach this
// function.
TwLoginError::TwLoginError TwLoginErrorMap::fromSignOnError(int type)
{
    using E = SignOn::Error;
    // Each case returns at once, so there is no fallthrough. The order of cases does not matter.
    switch (type) {
    case E::InternalServer: return TwLoginError::InternalServer;
    case E::InternalCommunication: return TwLoginError::InternalCommunication;
    case E::PermissionDenied: return TwLoginError::PermissionDenied;
    case E::EncryptionFailure: return TwLoginError::EncryptionFailure;
    case E::MethodNotKnown: return TwLoginError::MethodNotKnown;
    case E::ServiceNotAvailable: return TwLoginError::ServiceNotAvailable;
    case E::InvalidQuery: return TwLoginError::InvalidQuery;
    case E::MethodNotAvailable: return TwLoginError::MethodNotAvailable;
    case E::IdentityNotFound: return TwLoginError::IdentityNotFound;
    case E::StoreFailed: return TwLoginError::StoreFailed;
    case E::RemoveFailed: return TwLoginError::RemoveFailed;
    case E::SignOutFailed: return TwLoginError::SignOutFailed;
    case E::IdentityOperationCanceled: return TwLoginError::IdentityOperationCanceled;
    case E::CredentialsNotAvailable: return TwLoginError::CredentialsNotAvailable;
    case E::ReferenceNotFound: return TwLoginError::ReferenceNotFound;
    case E::MechanismNotAvailable: return TwLoginError::MechanismNotAvailable;
    case E::MissingData: return TwLoginError::MissingData;
    case E::InvalidCredentials: return TwLoginError::InvalidCredentials;
    case E::NotAuthorized: return TwLoginError::NotAuthorized;
    case E::WrongState: return TwLoginError::WrongState;
    case E::OperationNotSupported: return TwLoginError::OperationNotSupported;
    case E::NoConnection: return TwLoginError::NoConnection;
    case E::Network: return TwLoginError::Network;
    case E::Ssl: return TwLoginError::Ssl;
    case E::Runtime: return TwLoginError::Runtime;
    case E::SessionCanceled: return TwLoginError::SessionCanceled;
    case E::TimedOut: return TwLoginError::TimedOut;
    case E::UserInteraction: return TwLoginError::UserInteraction;
    case E::OperationFailed: return TwLoginError::OperationFailed;
    case E::EncryptionFailed: return TwLoginError::EncryptionFailed;
    case E::TOSNotAccepted: return TwLoginError::TOSNotAccepted;
    case E::ForgotPassword: return TwLoginError::ForgotPassword;
    case E::MethodOrMechanismNotAllowed: return TwLoginError::MethodOrMechanismNotAllowed;
    case E::IncorrectDate: return TwLoginError::IncorrectDate;
    // Every value without a case, including the daemon's own unknown type and any type added
    // later, becomes Unknown.
    default: return TwLoginError::Unknown;
    }
}

}
