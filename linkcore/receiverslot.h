#ifndef RECEIVERSLOT_H
#define RECEIVERSLOT_H

#include <QMetaMethod>

class QObject;

/*!
 * The slot of \a owner that \a signature names ("onResponse(SignOn::SessionData)"),
 * for \a user's receivers; an invalid method for a null \a signature (no
 * receiver wanted). A name that is none of the owner's slots is this
 * library's own mistake, which no caller can mend: the program stops at once,
 * saying whose receiver names which slot, in every kind of build.
 */
QMetaMethod receiverSlot(QObject *owner, const char *signature, const char *user);

#endif
