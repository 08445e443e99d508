#include "nfcsharingclient_p.h"

#include "nfcsharingclient.h"
#include "nfcsharinginterface.h"

#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDebug>

const char NfcSharingClientPrivate::ServiceName[] = "com.brask.nfc";
const char NfcSharingClientPrivate::ObjectPath[] = "/";
const char NfcSharingClientPrivate::Interface[] = "com.brask.nfc.Sharing";

namespace {

// The transaction current when the registration was asked, kept with its pending reply.
const char TransactionAtCall[] = "transactionAtCall";

// The daemon's signals and the private slots that take them, in one table so
// that connecting and disconnecting cannot drift apart.
const struct {
    const char *signal;
    const char *slot;
} DaemonSignals[] = {
    {"PrepareToShare", SLOT(onPrepareToShare(unsigned int))},
    {"SelectItemsToShare", SLOT(onSelectItemsToShare(unsigned int))},
    {"ShareSelected", SLOT(onShareSelected(unsigned int))},
    {"SharingCancelled", SLOT(onSharingCancelled(unsigned int))},
};

}

NfcSharingClientPrivate::NfcSharingClientPrivate(NfcSharingClient *owner)
    : QObject(owner), connection(QDBusConnection::systemBus()), owner(owner)
{
    watcher = new QDBusServiceWatcher(QLatin1String(ServiceName), connection,
                                      QDBusServiceWatcher::WatchForRegistration
                                          | QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher, SIGNAL(serviceRegistered(const QString &)), this, SLOT(registerClient(const QString &)));
    connect(watcher, SIGNAL(serviceUnregistered(const QString &)), this, SLOT(resetConnection(const QString &)));
}

NfcSharingClientPrivate::~NfcSharingClientPrivate()
{
    delete watcher;
}

void NfcSharingClientPrivate::connectDaemonSignals(bool on)
{
    for (const auto &entry : DaemonSignals) {
        const QString name = QLatin1String(entry.signal);
        if (on)
            connection.connect(QLatin1String(ServiceName), QLatin1String(ObjectPath), QLatin1String(Interface),
                               name, this, entry.slot);
        else
            connection.disconnect(QLatin1String(ServiceName), QLatin1String(ObjectPath),
                                  QLatin1String(Interface), name, this, entry.slot);
    }
}

bool NfcSharingClientPrivate::registerClient(const QString &serviceName)
{
    if (serviceName != QLatin1String(ServiceName))
        return false;
    if (interface) {
        if (interface->isValid())
            return true;
        delete interface;
        interface = nullptr;
    }
    interface = new ComBraskNfcSharingInterface(QLatin1String(ServiceName), QLatin1String(ObjectPath), connection,
                                                this);
    interface->setTimeout(CallTimeoutMs);
    if (!interface->isValid()) {
        qWarning() << "QDBusInterface is not valid or service not running yet";
        // Not kept: such a proxy turns valid by itself when the daemon appears, and would then
        // pass for a registration that never happened.
        delete interface;
        interface = nullptr;
        return false;
    }
    // A second registration after a disconnect would deliver each signal twice.
    connectDaemonSignals(false);
    connectDaemonSignals(true);

    // Registered whatever the daemon answers: its reply is only logged, so nothing waits for it. The call
    // goes with the proxy, so a daemon that leaves takes the pending reply with it.
    auto *call = new QDBusPendingCallWatcher(interface->RegisterClient(), interface);
    call->setProperty(TransactionAtCall, transactionId);
    connect(call, &QDBusPendingCallWatcher::finished, this, &NfcSharingClientPrivate::onRegistered);
    return true;
}

void NfcSharingClientPrivate::onRegistered(QDBusPendingCallWatcher *call)
{
    QDBusReply<void> reply = *call;
    const qint64 current = transactionId;
    if (checkReply(QStringLiteral("RegisterClient"), reply)) {
        qDebug() << "Client registered to NFC daemon";
    } else if (current != call->property(TransactionAtCall).toLongLong()) {
        // A refusal that comes after a transaction began ends the transaction
        // that was current when the registration was asked, not the new one.
        transactionId = current;
    }
    call->deleteLater();
}

void NfcSharingClientPrivate::resetConnection(const QString &serviceName)
{
    if (serviceName != QLatin1String(ServiceName))
        return;
    qDebug() << serviceName << "not available, resetting QDBusInterface";
    delete interface;
    interface = nullptr;
    connection.disconnect(QLatin1String(ServiceName), QLatin1String(ObjectPath), QLatin1String(Interface),
                          QStringLiteral("PrepareToShare"), owner, SIGNAL(prepareToShare()));
    connectDaemonSignals(false);
}

void NfcSharingClientPrivate::onPrepareToShare(unsigned int id)
{
    transactionId = id;
    emit owner->prepareToShare();
}

void NfcSharingClientPrivate::onSelectItemsToShare(unsigned int id)
{
    if (id == transactionId)
        emit owner->selectItemsToShare();
}

void NfcSharingClientPrivate::onShareSelected(unsigned int id)
{
    if (id == transactionId)
        emit owner->shareSelected();
}

void NfcSharingClientPrivate::onSharingCancelled(unsigned int id)
{
    if (id != transactionId)
        return;
    transactionId = -1;
    emit owner->sharingCancelled();
}

bool NfcSharingClientPrivate::checkReply(const QString &function, QDBusReply<void> &reply)
{
    if (reply.isValid())
        return true;
    qWarning() << "Function:" << function << "call failed:" << reply.error();
    transactionId = -1;
    return false;
}

bool NfcSharingClientPrivate::call(const QString &function, const QList<QUrl> &items)
{
    if (transactionId == -1) {
        qWarning() << "bool NfcSharingClientPrivate::call(const QString&, const QList<QUrl>&)"
                   << "Ignored transaction with invalid ID:" << transactionId;
        return false;
    }
    if (!interface) {
        qWarning() << "bool NfcSharingClientPrivate::call(const QString&, const QList<QUrl>&)"
                   << "service is not available";
        return false;
    }
    QStringList urls;
    for (const QUrl &item : items)
        urls << item.toString();

    const uint id = uint(transactionId);
    QDBusReply<void> reply = urls.isEmpty() ? interface->call(function, id) : interface->call(function, id, urls);
    if (function == QLatin1String("NothingToShare") || function == QLatin1String("Share"))
        transactionId = -1;
    return checkReply(function, reply);
}
