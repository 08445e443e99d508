#ifndef NFCHELPER_P_H
#define NFCHELPER_P_H

#include "nfchelper.h"

#include <qllcpserver.h>
#include <qllcpsocket.h>
#include <qnearfieldmanager.h>
#include <qnearfieldtarget.h>

#include <QObject>
#include <QString>

using QtMobility::QLlcpServer;
using QtMobility::QLlcpSocket;
using QtMobility::QNearFieldManager;
using QtMobility::QNearFieldTarget;

/*!
 * The state of an NfcHelper: the NFC manager and LLCP server, the
 * connection to the peer in range and the one accepted from it.
 */
class NfcHelperPrivate : public QObject
{
    Q_OBJECT

public:
    //! The most a received datagram yields; the rest of a longer one is dropped.
    static const int MaxDatagram = 256;
    //! How long a helper being destroyed waits for its ids on their way to peers.
    static const int FinishTimeoutMs = 1000;

    NfcHelperPrivate(NfcHelper *owner, const QString &userId, const NfcHelper::Type &type);
    ~NfcHelperPrivate() override;

    void start();
    void stop();

    //! The id a received datagram of \a size bytes carries: up to the first zero byte, Latin-1.
    static QString decodeUserId(const char *data, qint64 size);

Q_SIGNALS:
    void userIdReceived(QString userId);

public Q_SLOTS:
    void onTargetDetected(QNearFieldTarget *target);
    void onTargetLost(QNearFieldTarget *target);
    void onConnect();
    void onNewConnection();
    void onReadReady();
    void onBytesWritten(qint64 bytes);

private Q_SLOTS:
    void onIncomingError();
    void onOutgoingError();

private:
    void initialise();
    //! Sends our id on the connections still being made, and waits until it has gone (FinishTimeoutMs at most).
    void finishOutgoing();
    //! Closes a connection, accepted or our own, and lets it go.
    void drop(QLlcpSocket *socket);

    NfcHelper *owner;
    QString userId;
    NfcHelper::Type type;
    QNearFieldManager *manager;
    QLlcpSocket *incomingSocket = nullptr;
    QLlcpSocket *outgoingSocket = nullptr;
    QLlcpServer *server = nullptr;
    QString serviceName;
};

#endif
