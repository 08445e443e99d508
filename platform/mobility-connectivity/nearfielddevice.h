#ifndef NEARFIELDDEVICE_H
#define NEARFIELDDEVICE_H

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace QtMobility {
class QLlcpServer;
}

/*!
 * This process as a device of the near field: a unix socket named after the
 * device in the field's directory, published while any manager, server or
 * socket of the process uses it. Other processes connect to it with one
 * header line:
 *
 *   near PEER             PEER is in range, not yet announced (from NearFieldSimulator)
 *   touch PEER            PEER is in range and announced: peerEntered()
 *   apart PEER            PEER has left: peerLeft()
 *   llcp PEER SERVICE     an LLCP connection from PEER to SERVICE; answered
 *                         "ok" and handed to the listening QLlcpServer, or
 *                         "refused" and closed. A PEER that is near and not
 *                         yet announced is announced first: phones sense
 *                         each other before a link comes up.
 *
 * and get "ok" once it is done. A touch tells both devices "near" before it
 * tells either "touch", so that neither connects to a peer that does not yet
 * know it is in range. After the header an LLCP connection carries datagrams, each framed as a 32-bit
 * big-endian length and the bytes.
 */
class NearFieldDevice : public QObject
{
    Q_OBJECT

public:
    //! Longest datagram a socket accepts; a peer announcing more is cut off.
    static const quint32 MaxDatagram = 1024 * 1024;
    //! Longest header line, newline included.
    static const int MaxHeader = 512;

    //! The process's device, published on first use; null without a field.
    static NearFieldDevice *acquire();
    //! Gives up a use; the last one unpublishes the device and tells its peers it has gone.
    static void release();

    static QString fieldPath();
    /*!
     * True if the field's folder is there and ours alone (see PrivateDirectory); else false and
     * \a error says why. A folder another user could write to would let them remove a phone's
     * socket and answer in its place.
     */
    static bool fieldIsPrivate(QString *error);
    //! Where the socket of device \a name is.
    static QString socketPath(const QString &name);
    //! Device names are short words of letters, digits, '.', '_' and '-'.
    static bool isValidName(const QString &name);
    //! LLCP service names are printable and without spaces.
    static bool isValidService(const QString &service);

    QString name() const;
    //! The peers in range that were announced with peerEntered().
    QSet<QString> peersInRange() const;
    bool inRange(const QString &peer) const;

    //! Routes connections to \a service to \a server; false if another server has it.
    bool addService(const QString &service, QtMobility::QLlcpServer *server);
    void removeService(const QString &service, QtMobility::QLlcpServer *server);

    /*!
     * Tells device \a a that \a b, and \a b that \a a, is "near", "touch"es or is "apart"; true once
     * both have taken it in, or one has left the field on the way (a phone that ends its exchange as
     * soon as it is done may be met through the other's link, and end, before it reads the word).
     */
    static bool movePair(const QString &a, const QString &b, const QString &verb, int timeoutMs, QString *error);

Q_SIGNALS:
    void peerEntered(const QString &peer);
    void peerLeft(const QString &peer);

private Q_SLOTS:
    void onNewConnection();
    void onHeader(QLocalSocket *link);

private:
    explicit NearFieldDevice(const QString &name);
    ~NearFieldDevice() override;
    bool publish(QString *error);
    void move(const QString &verb, const QString &peer);
    //! Sends one header line to device \a name and waits for its "ok"; false if it is not there.
    static bool sendHeader(const QString &name, const QByteArray &line, int timeoutMs, QString *error);
    //! Connects \a link to device \a name; false and \a error if it is not there.
    static bool reach(QLocalSocket *link, const QString &name, int timeoutMs, QString *error);
    //! True if device \a name is no longer in the field: nothing takes a connection at its socket.
    static bool hasLeft(const QString &name, int timeoutMs);
    //! Writes \a line on \a link, to device \a name, and waits for its "ok"; false and \a error without one.
    static bool answered(QLocalSocket *link, const QString &name, int timeoutMs, QString *error);

    QString deviceName;
    QLocalServer *server;
    QSet<QString> range;
    //! Peers in range that were announced.
    QSet<QString> met;
    QMap<QString, QtMobility::QLlcpServer *> services;
};

#endif
