#ifndef QTMOBILITY_QLLCPSOCKET_H
#define QTMOBILITY_QLLCPSOCKET_H

#include "qtmconnectivity_export.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>

class NearFieldDevice;
class QLocalSocket;

namespace QtMobility {

class QLlcpServer;
class QNearFieldTarget;

/*!
 * An LLCP connection carrying datagrams: made to a service of a device in
 * range with connectToService(), or taken from a QLlcpServer. Each datagram
 * arrives whole, as it was written, whatever its length or content.
 */
class QTMCONNECTIVITY_EXPORT QLlcpSocket : public QObject
{
    Q_OBJECT

public:
    enum SocketError {
        UnknownSocketError = -1,
        RemoteHostClosedError = 1,
        SocketAccessError = 3,
        SocketResourceError = 4
    };
    Q_ENUM(SocketError)

    enum SocketState { UnconnectedState, ConnectingState, ConnectedState };
    Q_ENUM(SocketState)

    explicit QLlcpSocket(QObject *parent = nullptr);
    ~QLlcpSocket() override;

    //! Connects to \a serviceName of \a target; connected() or error() tells how it went.
    void connectToService(QNearFieldTarget *target, const QString &serviceName);
    //! Ends the connection; what was written goes out first. Unread datagrams are dropped.
    void close();
    SocketState state() const;

    /*!
     * Sends \a size bytes of \a data as one datagram; bytesWritten(size) follows once it has
     * left. Returns \a size, or -1 when not connected or longer than the peer takes.
     */
    qint64 writeDatagram(const char *data, qint64 size);
    qint64 writeDatagram(const QByteArray &datagram);

    bool hasPendingDatagrams() const;
    //! The size of the next datagram, or -1 if there is none.
    qint64 pendingDatagramSize() const;
    /*!
     * Takes the next datagram and copies at most \a maxSize bytes of it into \a data; the rest
     * of it is dropped. Returns the number of bytes copied, or -1 if there is no datagram.
     */
    qint64 readDatagram(char *data, qint64 maxSize);

    //! Waits at most \a msecs until a connection being made is made (connected() is emitted); true if it is.
    bool waitForConnected(int msecs = 30000);
    //! Waits at most \a msecs until what was written has left (bytesWritten() is emitted); true if it has.
    bool waitForBytesWritten(int msecs = 30000);

Q_SIGNALS:
    void connected();
    void readyRead();
    void bytesWritten(qint64 bytes);
    void error(QtMobility::QLlcpSocket::SocketError socketError);

private:
    friend class QLlcpServer;
    //! A connection the server accepted on \a link.
    QLlcpSocket(QLocalSocket *link, QObject *parent);

    void attach(QLocalSocket *link);
    void onLinkConnected();
    void onLinkReadyRead();
    void onLinkBytesWritten(qint64 bytes);
    void onLinkDisconnected();
    //! Reads whole datagrams off the link; false after a violation, which ended the connection.
    bool takeDatagrams();
    void fail(SocketError code);

    NearFieldDevice *device = nullptr;
    QLocalSocket *link = nullptr;
    SocketState socketState = UnconnectedState;
    QString service;
    QQueue<QByteArray> datagrams;
    QByteArray current;
    qint64 currentSize = -1;
    //! Datagrams on their way out: frame size on the link and datagram size.
    QQueue<QPair<qint64, qint64>> outgoing;
    qint64 linkWritten = 0;
};

}

#endif
