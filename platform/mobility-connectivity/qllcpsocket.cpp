/*
 * Carries LLCP datagrams over a local socket link to another device's socket. An outgoing socket
 * connects to the target's socket path, writes the "llcp" header once connected, and becomes
 * connected when the "ok" line comes back; a socket taken from a server starts out connected.
 * takeDatagrams() splits incoming bytes into length-prefixed datagrams, which wait in a queue for
 * readDatagram(). Outgoing frames are tracked so that bytesWritten() reports datagram sizes rather
 * than link bytes. Errors and hang-ups end in fail(), which drops the link but keeps any whole
 * datagrams already queued.
 */
#include "qllcpsocket.h"

#include "nearfielddevice.h"
#include "qnearfieldtarget.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QtEndian>

namespace QtMobility {

namespace {

// What a peer may make us hold: the link's buffer, the datagram being read
// (at most NearFieldDevice::MaxDatagram) and this many whole datagrams.
const qint64 LinkBuffer = 64 * 1024;
const int MaxQueued = 64;

// QLlcpServer::accept() writes this line before any datagram; an outgoing socket must read exactly
// it before it counts as connected.
const QByteArray Accepted = "ok\n";

}

QLlcpSocket::QLlcpSocket(QObject *parent) : QObject(parent) {}

QLlcpSocket::QLlcpSocket(QLocalSocket *link, QObject *parent) : QObject(parent)
{
    // The state is set before the queued read, so that read skips the handshake branch and goes
    // straight to datagrams.
    socketState = ConnectedState;
    attach(link);
    // What came with the connection is read once the server's user has taken it.
    QMetaObject::invokeMethod(this, [this] { onLinkReadyRead(); }, Qt::QueuedConnection);
}

QLlcpSocket::~QLlcpSocket()
{
    close();
}

void QLlcpSocket::attach(QLocalSocket *newLink)
{
    link = newLink;
    link->setParent(this);
    // With takeDatagrams() stopping at MaxQueued, this caps what the link itself buffers from a
    // peer we are not reading.
    link->setReadBufferSize(LinkBuffer);
    connect(link, &QLocalSocket::connected, this, &QLlcpSocket::onLinkConnected);
    connect(link, &QLocalSocket::readyRead, this, &QLlcpSocket::onLinkReadyRead);
    connect(link, &QLocalSocket::bytesWritten, this, &QLlcpSocket::onLinkBytesWritten);
    connect(link, &QLocalSocket::disconnected, this, &QLlcpSocket::onLinkDisconnected);
    connect(link, &QLocalSocket::errorOccurred, this,
            [this](QLocalSocket::LocalSocketError code) {
                // PeerClosedError is an ordinary hang-up and is handled like disconnected().
                // onLinkDisconnected() returns at once once the link is gone, so the two signals
                // do not fail the socket twice.
                if (code == QLocalSocket::PeerClosedError)
                    onLinkDisconnected();
                else
                    fail(SocketAccessError);
            });
}

void QLlcpSocket::connectToService(QNearFieldTarget *target, const QString &serviceName)
{
    if (socketState != UnconnectedState)
        return;
    socketState = ConnectingState;
    // fail() does not give the device use back, so after a failed attempt the use is kept until
    // close() and not taken twice.
    if (!device)
        device = NearFieldDevice::acquire();
    if (!target || !device || !NearFieldDevice::isValidService(serviceName)) {
        // Reported from the event loop, as any other outcome of a connection attempt.
        QMetaObject::invokeMethod(this, [this] { fail(SocketAccessError); }, Qt::QueuedConnection);
        return;
    }
    service = serviceName;
    attach(new QLocalSocket);
    // The target's device name is its socket's file name in the field; onLinkConnected() sends the
    // header once the link is up.
    link->connectToServer(NearFieldDevice::socketPath(target->device));
}

void QLlcpSocket::onLinkConnected()
{
    // The receiving device refuses this peer name unless it has it in range.
    link->write("llcp " + device->name().toUtf8() + ' ' + service.toUtf8() + '\n');
}

void QLlcpSocket::close()
{
    if (link) {
        link->disconnect(this);
        // Lets what was written reach the peer, then ends the link.
        link->disconnectFromServer();
        link->deleteLater();
        link->setParent(nullptr);
        link = nullptr;
    }
    if (device) {
        device = nullptr;
        NearFieldDevice::release();
    }
    socketState = UnconnectedState;
    datagrams.clear();
    current.clear();
    currentSize = -1;
    outgoing.clear();
    linkWritten = 0;
}

QLlcpSocket::SocketState QLlcpSocket::state() const { return socketState; }

qint64 QLlcpSocket::writeDatagram(const char *data, qint64 size)
{
    // A datagram over MaxDatagram would make the peer's takeDatagrams() end the connection, so it
    // is refused here. An empty datagram may have null data.
    if (socketState != ConnectedState || !link || size < 0 || size > NearFieldDevice::MaxDatagram
        || (size > 0 && !data))
        return -1;
    // Example: a 10-byte datagram becomes a 14-byte frame, 00 00 00 0A followed by the bytes, and
    // outgoing records (14, 10).
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(size), frame.data());
    frame.append(data, int(size));
    outgoing.enqueue({frame.size(), size});
    link->write(frame);
    return size;
}

qint64 QLlcpSocket::writeDatagram(const QByteArray &datagram)
{
    return writeDatagram(datagram.constData(), datagram.size());
}

void QLlcpSocket::onLinkBytesWritten(qint64 bytes)
{
    linkWritten += bytes;
    // The handshake line is not ours to report.
    while (!outgoing.isEmpty() && linkWritten >= outgoing.head().first) {
        const auto sent = outgoing.dequeue();
        linkWritten -= sent.first;
        emit bytesWritten(sent.second);
        // A slot on bytesWritten() may have closed or failed this socket.
        if (!link)
            return;
    }
    // Restarting the count while nothing is queued keeps the header line's bytes, written before
    // any datagram, from counting toward the first frame.
    if (outgoing.isEmpty())
        linkWritten = 0;
}

bool QLlcpSocket::hasPendingDatagrams() const { return !datagrams.isEmpty(); }

qint64 QLlcpSocket::pendingDatagramSize() const
{
    return datagrams.isEmpty() ? -1 : datagrams.head().size();
}

qint64 QLlcpSocket::readDatagram(char *data, qint64 maxSize)
{
    if (datagrams.isEmpty())
        return -1;
    const bool wasFull = datagrams.size() >= MaxQueued;
    const QByteArray datagram = datagrams.dequeue();
    // A negative maxSize copies nothing; an empty datagram returns 0.
    const qint64 copied = qBound<qint64>(0, maxSize, datagram.size());
    if (copied > 0)
        memcpy(data, datagram.constData(), size_t(copied));
    // The link was left unread while the queue was full.
    if (wasFull)
        QMetaObject::invokeMethod(this, [this] { onLinkReadyRead(); }, Qt::QueuedConnection);
    return copied;
}

bool QLlcpSocket::waitForConnected(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    // The link's own signals, emitted from inside its waits, move this socket along.
    while (socketState == ConnectingState && link && !deadline.hasExpired()) {
        // Every wait gets only what is left of one deadline. Once the link is up, waiting for
        // readyRead lets onLinkReadyRead() take the "ok" line.
        const int left = int(deadline.remainingTime());
        if (link->state() == QLocalSocket::ConnectingState ? !link->waitForConnected(left)
                                                            : !link->waitForReadyRead(left))
            break;
    }
    return socketState == ConnectedState;
}

bool QLlcpSocket::waitForBytesWritten(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (!outgoing.isEmpty() && link && !deadline.hasExpired()) {
        if (!link->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    // A close() in answer to bytesWritten() empties the queue too.
    return outgoing.isEmpty();
}

void QLlcpSocket::onLinkReadyRead()
{
    if (!link)
        return;
    if (socketState == ConnectingState) {
        // A line that has not ended although it is at least as long as "ok\n" cannot be that
        // answer.
        if (!link->canReadLine()) {
            if (link->bytesAvailable() >= Accepted.size())
                fail(SocketAccessError);
            return;
        }
        if (link->readLine(Accepted.size() + 1) != Accepted) {
            fail(SocketAccessError);
            return;
        }
        socketState = ConnectedState;
        emit connected();
        // A slot on connected() may have closed or failed the socket.
        if (!link)
            return;
    }
    const int before = datagrams.size();
    if (!takeDatagrams())
        return;
    if (datagrams.size() > before)
        emit readyRead();
    // A peer that wrote and hung up has its end reported only after the last buffered datagram has
    // been taken, which may happen on a later read once the queue has room.
    if (link && link->state() == QLocalSocket::UnconnectedState && !link->bytesAvailable())
        onLinkDisconnected();
}

bool QLlcpSocket::takeDatagrams()
{
    // Stops at MaxQueued whole datagrams and leaves the rest in the link until readDatagram()
    // frees a place.
    while (datagrams.size() < MaxQueued) {
        // A negative currentSize means no length has been read yet; otherwise current holds a
        // partly received datagram across calls.
        if (currentSize < 0) {
            if (link->bytesAvailable() < 4)
                return true;
            char header[4];
            link->read(header, 4);
            const quint32 size = qFromBigEndian<quint32>(header);
            // The size the peer claims is checked before anything is reserved, so a header cannot
            // make us allocate more than MaxDatagram.
            if (size > NearFieldDevice::MaxDatagram) {
                fail(SocketResourceError);
                return false;
            }
            currentSize = size;
            current.reserve(int(size));
        }
        // Example: a 100-byte datagram arriving as 40 and then 60 bytes is read in two calls and
        // queued on the second.
        current += link->read(currentSize - current.size());
        if (current.size() < currentSize)
            return true;
        datagrams.enqueue(current);
        current.clear();
        currentSize = -1;
    }
    return true;
}

void QLlcpSocket::onLinkDisconnected()
{
    if (!link)
        return;
    // Datagrams still in the link are delivered before the end is reported.
    if (socketState == ConnectedState && link->bytesAvailable() >= 4) {
        const int before = datagrams.size();
        if (!takeDatagrams())
            return;
        if (datagrams.size() > before)
            emit readyRead();
        if (!link)
            return;
    }
    // A hang-up during the handshake is reported like a refusal.
    fail(socketState == ConnectedState ? RemoteHostClosedError : SocketAccessError);
}

void QLlcpSocket::fail(SocketError code)
{
    QQueue<QByteArray> unread;
    unread.swap(datagrams);
    if (link) {
        link->disconnect(this);
        link->abort();
        link->deleteLater();
        link->setParent(nullptr);
        link = nullptr;
    }
    socketState = UnconnectedState;
    // Whole datagrams that arrived stay readable after the peer has gone.
    datagrams.swap(unread);
    // Emitted last: a slot sees the socket unconnected with its link gone and can still read the
    // datagrams that were kept.
    emit error(code);
}

}
