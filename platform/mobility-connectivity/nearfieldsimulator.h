#ifndef NEARFIELDSIMULATOR_H
#define NEARFIELDSIMULATOR_H

#include "qtmconnectivity_export.h"

#include <QString>
#include <QStringList>

/*!
 * The near field the NFC classes work in, seen from outside: where it is,
 * which devices are in it, and the acts of a person holding two phones
 * together or apart. NFC is available while the field's directory exists:
 * $NFC_FIELD_DIR, else nfc-field under $XDG_RUNTIME_DIR (without one, the
 * temporary folder). The directory is the user's alone: made owner-only,
 * and one that is a symbolic link, another user's or writable by others is
 * not used. A process joins the field as the device named by
 * $NFC_FIELD_DEVICE, else by its process id.
 */
class QTMCONNECTIVITY_EXPORT NearFieldSimulator
{
public:
    static QString fieldPath();
    //! Makes the field exist (owner-only); true if it then does and is fit for use, else \a error says why.
    static bool createField(QString *error);
    //! False if the field's directory is there but not fit for use; \a error says why.
    static bool checkField(QString *error);
    //! The devices now in the field, by name.
    static QStringList devices();
    //! The name this process has, or would have, in the field.
    static QString localDeviceName();
    //! Brings devices \a a and \a b into range of each other; both must be in the field.
    static bool touch(const QString &a, const QString &b, QString *error);
    //! Moves them apart again.
    static bool separate(const QString &a, const QString &b, QString *error);

private:
    static bool tell(const QString &verb, const QString &a, const QString &b, QString *error);
};

#endif
