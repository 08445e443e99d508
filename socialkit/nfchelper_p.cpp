#include "nfchelper_p.h"

#include "nfcsharingclient.h"

#include <QDebug>
#include <QDeadlineTimer>

#include <cstring>

NfcHelperPrivate::NfcHelperPrivate(NfcHelper *owner, const QString &userId, const NfcHelper::Type &type)
    : owner(owner), userId(userId), type(type), manager(new QNearFieldManager)
{
    if (manager->isAvailable())
        initialise();
}

NfcHelperPrivate::~NfcHelperPrivate()
{
    // An application may end as soon as it has the peer's id, while its own is still on the way; the peer
    // would then never get it.
    finishOutgoing();
    delete server;
    delete manager;
}

void NfcHelperPrivate::initialise()
{
    server = new QLlcpServer;
    connect(manager, SIGNAL(targetDetected(QNearFieldTarget*)), this, SLOT(onTargetDetected(QNearFieldTarget*)));
    connect(manager, SIGNAL(targetLost(QNearFieldTarget*)), this, SLOT(onTargetLost(QNearFieldTarget*)));
    connect(server, SIGNAL(newConnection()), this, SLOT(onNewConnection()));

    NfcSharingClient *sharingClient = new NfcSharingClient(this);
    sharingClient->registerClient();
}

void NfcHelperPrivate::finishOutgoing()
{
    const QDeadlineTimer deadline(FinishTimeoutMs);
    // Outgoing connections are our children; one that is done or failed is unconnected. Their signals still
    // reach onConnect() and onBytesWritten(), which write and close as usual.
    const QList<QLlcpSocket *> sockets = findChildren<QLlcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
    for (QLlcpSocket *socket : sockets) {
        if (socket->state() == QLlcpSocket::UnconnectedState)
            continue;
        if (socket->waitForConnected(int(deadline.remainingTime())))
            socket->waitForBytesWritten(int(deadline.remainingTime()));
    }
}

void NfcHelperPrivate::start()
{
    if (!manager->isAvailable())
        return;
    if (!server)
        initialise();
    if (!manager->startTargetDetection(QNearFieldTarget::Type(0))) {
        qWarning() << "Failed to start nfc detection";
        return;
    }
    if (serviceName.isEmpty()) {
        switch (type) {
        case NfcHelper::TYPE_FACEBOOK:
            serviceName = QStringLiteral("urn:nfc:sn:facebook");
            break;
        case NfcHelper::TYPE_TWITTER:
            serviceName = QStringLiteral("urn:nfc:sn:twitter");
            break;
        default:
            qCritical() << "Invalid NFC type, quitting!";
            return;
        }
    }
    if (!server->listen(serviceName))
        qWarning() << "Failed to listen to nfc llcp connections";
}

void NfcHelperPrivate::stop()
{
    if (manager->isAvailable())
        manager->stopTargetDetection();
    if (server)
        server->close();
}

void NfcHelperPrivate::onTargetDetected(QNearFieldTarget *target)
{
    // Without a valid type there is no service to send to.
    if (serviceName.isEmpty())
        return;
    outgoingSocket = new QLlcpSocket(this);
    connect(outgoingSocket, SIGNAL(connected()), this, SLOT(onConnect()));
    connect(outgoingSocket, SIGNAL(bytesWritten(qint64)), this, SLOT(onBytesWritten(qint64)));
    connect(outgoingSocket, SIGNAL(error(QtMobility::QLlcpSocket::SocketError)), this, SLOT(onOutgoingError()));
    outgoingSocket->connectToService(target, serviceName);
}

void NfcHelperPrivate::onTargetLost(QNearFieldTarget *target)
{
    Q_UNUSED(target);
}

void NfcHelperPrivate::onConnect()
{
    QLlcpSocket *socket = qobject_cast<QLlcpSocket *>(sender());
    if (socket)
        socket->writeDatagram(userId.toLatin1());
}

void NfcHelperPrivate::onBytesWritten(qint64 bytes)
{
    Q_UNUSED(bytes);
    if (QLlcpSocket *socket = qobject_cast<QLlcpSocket *>(sender()))
        drop(socket);
}

void NfcHelperPrivate::onOutgoingError()
{
    // A peer that does not take our service, or went away: nothing more will come of this connection, and a
    // phone touched often would otherwise gather one for every such contact.
    if (QLlcpSocket *socket = qobject_cast<QLlcpSocket *>(sender()))
        drop(socket);
}

void NfcHelperPrivate::onNewConnection()
{
    QLlcpSocket *socket = server->nextPendingConnection();
    if (!socket)
        return;
    incomingSocket = socket;
    connect(socket, SIGNAL(readyRead()), this, SLOT(onReadReady()));
    connect(socket, SIGNAL(error(QtMobility::QLlcpSocket::SocketError)), this, SLOT(onIncomingError()));
}

QString NfcHelperPrivate::decodeUserId(const char *data, qint64 size)
{
    // A full buffer has no terminating zero: the end of what was read bounds the text.
    const void *zero = std::memchr(data, 0, size_t(size));
    const qint64 length = zero ? static_cast<const char *>(zero) - data : size;
    return QString::fromLatin1(data, int(length));
}

void NfcHelperPrivate::onReadReady()
{
    QLlcpSocket *socket = qobject_cast<QLlcpSocket *>(sender());
    if (!socket)
        socket = incomingSocket;
    if (!socket)
        return;
    if (!socket->hasPendingDatagrams()) {
        qWarning() << "No datagrams pending";
    } else {
        char buffer[MaxDatagram];
        std::memset(buffer, 0, sizeof buffer);
        const qint64 read = socket->readDatagram(buffer, sizeof buffer);
        if (read == -1)
            qWarning() << "Failed to read datagram";
        else
            emit userIdReceived(decodeUserId(buffer, qBound<qint64>(0, read, MaxDatagram)));
    }
    drop(socket);
}

void NfcHelperPrivate::onIncomingError()
{
    QLlcpSocket *socket = qobject_cast<QLlcpSocket *>(sender());
    // A datagram that came before the end is still read by onReadReady().
    if (socket && !socket->hasPendingDatagrams())
        drop(socket);
}

void NfcHelperPrivate::drop(QLlcpSocket *socket)
{
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
    if (socket == incomingSocket)
        incomingSocket = nullptr;
    if (socket == outgoingSocket)
        outgoingSocket = nullptr;
}
