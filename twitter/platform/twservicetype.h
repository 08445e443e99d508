#ifndef TWSERVICETYPE_H
#define TWSERVICETYPE_H

#include <QObject>

#include "twlink_export.h"

/*!
 * \namespace TwServiceType
 * \brief The states of the Twitter account (`#include <TwServiceType>`).
 */
namespace TwServiceType {
Q_NAMESPACE_EXPORT(TWLINK_EXPORT)

/*!
 * The four on/off states of the Twitter account that callers can query
 * (TwPlatform::TwPlatformAccount::isAccountServicetypeEnabled()) and observe.
 * Global, Contact and Event are also what
 * TwPlatform::TwPlatformAccount::accountStateChanged() carries; Notification
 * changes reach listeners as TwPlatform::TwPlatformAccount::settingsChanged().
 */
enum Servicetype {
    Global = 0,       //!< the account's own enabled flag
    Contact = 1,      //!< the enabled flag of the account's first "social" service
    Event = 2,        //!< the account setting "events"
    Notification = 3  //!< the account setting "tw-notif-main"
};
Q_ENUM_NS(Servicetype)
}

#endif
