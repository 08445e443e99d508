#ifndef NFCSHARINGCLIENT_P_H
#define NFCSHARINGCLIENT_P_H

#include <QDBusConnection>
#include <QDBusReply>
#include <QList>
#include <QObject>
#include <QUrl>

class ComBraskNfcSharingInterface;
class NfcSharingClient;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

/*!
 * The state of an NfcSharingClient: the proxy of the daemon's sharing
 * interface, the watcher of its bus name and the current transaction id.
 *
 * The daemon is not ours: one that owns its name but does not answer must
 * not hold the application up. The proxy waits at most CallTimeoutMs for a
 * reply, and the registration, whose reply changes nothing, does not wait.
 */
class NfcSharingClientPrivate : public QObject
{
    Q_OBJECT

public:
    static const char ServiceName[];
    static const char ObjectPath[];
    static const char Interface[];
    //! The longest an answer to the daemon waits for its reply.
    static const int CallTimeoutMs = 1000;

    explicit NfcSharingClientPrivate(NfcSharingClient *owner);
    ~NfcSharingClientPrivate() override;

public Q_SLOTS:
    bool registerClient(const QString &serviceName);
    void resetConnection(const QString &serviceName);
    void onPrepareToShare(unsigned int transactionId);
    void onSelectItemsToShare(unsigned int transactionId);
    void onShareSelected(unsigned int transactionId);
    void onSharingCancelled(unsigned int transactionId);
    bool checkReply(const QString &function, QDBusReply<void> &reply);
    bool call(const QString &function, const QList<QUrl> &items = QList<QUrl>());

private:
    //! Connects (or with \a on false, disconnects) the daemon's four signals to our slots.
    void connectDaemonSignals(bool on);
    //! Logs the outcome of the registration once the daemon has answered, or not in time.
    void onRegistered(QDBusPendingCallWatcher *call);

    ComBraskNfcSharingInterface *interface = nullptr;
    QDBusServiceWatcher *watcher = nullptr;
    QDBusConnection connection;
    qint64 transactionId = -1;
    NfcSharingClient *owner;
};

#endif
