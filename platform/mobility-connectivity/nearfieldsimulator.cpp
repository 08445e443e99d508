/*
 * Gives tools outside the NFC classes a view of the field directory and a way to move two devices
 * into or out of range. Where the field is and whether it is private are left to NearFieldDevice.
 * devices() lists the sockets in the directory and keeps only those that accept a connection.
 * touch() and separate() both go through tell(), which checks the names and the field and then
 * uses NearFieldDevice::movePair(): a touch sends "near" to both devices and then "touch", while a
 * separate sends "apart" once.
 */
#include "nearfieldsimulator.h"

#include "nearfielddevice.h"

#include <privatedirectory.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {

const int TimeoutMs = 2000;

}

QString NearFieldSimulator::fieldPath()
{
    return NearFieldDevice::fieldPath();
}

bool NearFieldSimulator::createField(QString *error)
{
    return PrivateDirectory::ensure(fieldPath(), error);
}

bool NearFieldSimulator::checkField(QString *error)
{
    const QFileInfo field(fieldPath());
    // A field that does not exist passes, since there is nothing in it to misuse; any entry that
    // is there, a dangling symbolic link included, must pass the privacy check.
    return (!field.exists() && !field.isSymLink()) || NearFieldDevice::fieldIsPrivate(error);
}

QStringList NearFieldSimulator::devices()
{
    QStringList result;
    // A socket in a folder another user can write to may be theirs.
    if (!NearFieldDevice::fieldIsPrivate(nullptr))
        return result;
    // QDir::System is what lists socket files, and sorting by name keeps the result alphabetical.
    const QStringList entries = QDir(fieldPath()).entryList(QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        if (!NearFieldDevice::isValidName(name))
            continue;
        // A socket nobody answers on is left over from a device that died.
        QLocalSocket probe;
        probe.connectToServer(NearFieldDevice::socketPath(name));
        if (probe.waitForConnected(TimeoutMs))
            result << name;
    }
    return result;
}

QString NearFieldSimulator::localDeviceName()
{
    const QString name = qEnvironmentVariable("NFC_FIELD_DEVICE");
    return NearFieldDevice::isValidName(name) ? name : QString::number(QCoreApplication::applicationPid());
}

bool NearFieldSimulator::touch(const QString &a, const QString &b, QString *error)
{
    return tell(QStringLiteral("touch"), a, b, error);
}

bool NearFieldSimulator::separate(const QString &a, const QString &b, QString *error)
{
    return tell(QStringLiteral("apart"), a, b, error);
}

bool NearFieldSimulator::tell(const QString &verb, const QString &a, const QString &b, QString *error)
{
    for (const QString &name : {a, b}) {
        if (!NearFieldDevice::isValidName(name)) {
            *error = QStringLiteral("\"%1\" is not a device name").arg(name);
            return false;
        }
    }
    if (!checkField(error))
        return false;
    // The field is checked before this. Such a pair would be refused anyway, since a device drops
    // any header that names itself as the peer.
    if (a == b) {
        *error = QStringLiteral("a device is always in range of itself");
        return false;
    }
    // Both know the other is near before either is told to meet it.
    if (verb == QLatin1String("touch") && !NearFieldDevice::movePair(a, b, QStringLiteral("near"), TimeoutMs, error))
        return false;
    // For "apart" this is the only round: each device drops the other from its range and, if it
    // was announced, emits peerLeft().
    return NearFieldDevice::movePair(a, b, verb, TimeoutMs, error);
}
