#ifndef TWLOGINERROR_H
#define TWLOGINERROR_H

#include <QObject>

#include "twlink_export.h"

/*!
 * \namespace TwLoginError
 * \brief Why a Twitter sign-in failed (`#include <TwLoginError>`).
 */
namespace TwLoginError {
Q_NAMESPACE_EXPORT(TWLINK_EXPORT)

/*!
 * Sign-in error codes: the first argument of
 * TwPlatform::TwPlatformAccount::loginError(). Values 2 to 5 and 7 are raised
 * by the library itself; the others translate sign-on daemon error types
 * ("sign-on N", SignOn::Error's type N) one to one, and every other sign-on
 * type becomes Unknown.
 */
enum TwLoginError {
    IncorrectDate = 1,               //!< sign-on 319
    NoAccount = 2,                   //!< login() without a Twitter account
    IdentityNotLoaded = 3,           //!< the stored identity cannot be loaded
    NoAccessToken = 4,               //!< the reply lacks the token or its secret
    NullSession = 5,                 //!< the identity gave no session
    NoConnection = 6,                //!< sign-on 307
    InvalidCredentials = 7,          //!< sign-on 303, or an unusable identity
    IdentityNotFound = 8,            //!< sign-on 202
    NotAuthorized = 9,               //!< sign-on 304
    OperationFailed = 10,            //!< sign-on 314
    PermissionDenied = 11,           //!< sign-on 4
    MechanismNotAvailable = 12,      //!< sign-on 301
    MissingData = 13,                //!< sign-on 302
    OperationNotSupported = 14,      //!< sign-on 306
    Network = 15,                    //!< sign-on 308
    Ssl = 16,                        //!< sign-on 309
    SessionCanceled = 17,            //!< sign-on 311
    TimedOut = 18,                   //!< sign-on 312
    UserInteraction = 19,            //!< sign-on 313
    EncryptionFailed = 20,           //!< sign-on 315
    InternalServer = 21,             //!< sign-on 2
    InternalCommunication = 22,      //!< sign-on 3
    MethodNotKnown = 23,             //!< sign-on 101
    ServiceNotAvailable = 24,        //!< sign-on 102
    InvalidQuery = 25,               //!< sign-on 103
    MethodNotAvailable = 26,         //!< sign-on 201
    StoreFailed = 27,                //!< sign-on 203
    RemoveFailed = 28,               //!< sign-on 204
    SignOutFailed = 29,              //!< sign-on 205
    IdentityOperationCanceled = 30,  //!< sign-on 206
    CredentialsNotAvailable = 31,    //!< sign-on 207
    ReferenceNotFound = 32,          //!< sign-on 208
    WrongState = 33,                 //!< sign-on 305
    Runtime = 34,                    //!< sign-on 310
    TOSNotAccepted = 35,             //!< sign-on 316
    ForgotPassword = 36,             //!< sign-on 317
    MethodOrMechanismNotAllowed = 37,//!< sign-on 318
    EncryptionFailure = 38,          //!< sign-on 5
    Unknown = 100                    //!< any other sign-on type
};
Q_ENUM_NS(TwLoginError)
}

#endif
