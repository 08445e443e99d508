/*
 * Resolves a receiver's slot by signature, ending the program when the owner lacks it.
 */
#include "receiverslot.h"

#include <QMetaObject>
#include <QObject>

QMetaMethod receiverSlot(QObject *owner, const char *signature, const char *user)
{
    if (!signature)
        return QMetaMethod();
    // Normalised first, so a signature written with extra spaces still matches.
    const int index = owner->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0)
        qFatal("%s: %s has no slot %s", user, owner->metaObject()->className(), signature);
    return owner->metaObject()->method(index);
}
