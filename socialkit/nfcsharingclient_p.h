#ifndef NFCSHARINGCLIENT_P_H
#define NFCSHARINGCLIENT_P_H

#include <QDBusConnection>
#include <QDBusReply>
#include <QList>
#include <QObject>
#include <QUrl>

class NfcSharingClient;
class QDBusInterface;
class QDBusServiceWatcher;

/*!
 * The state of an NfcSharingClient: the proxy of the daemon's sharing
 * interface, the watcher of its bus name and the current transaction id.
 */
class NfcSharingClientPrivate : public QObject
{
    Q_OBJECT

public:
    static const char ServiceName[];
    static const char ObjectPath[];
    static const char Interface[];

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

    QDBusInterface *interface = nullptr;
    QDBusServiceWatcher *watcher = nullptr;
    QDBusConnection connection;
    qint64 transactionId = -1;
    NfcSharingClient *owner;
};

#endif
