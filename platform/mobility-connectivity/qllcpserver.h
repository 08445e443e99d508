#ifndef QTMOBILITY_QLLCPSERVER_H
#define QTMOBILITY_QLLCPSERVER_H

#include "qtmconnectivity_export.h"

#include <QList>
#include <QObject>
#include <QString>

class NearFieldDevice;
class QLocalSocket;

namespace QtMobility {

class QLlcpSocket;

/*!
 * Accepts LLCP connections that devices in range make to a named service
 * of this device.
 */
class QTMCONNECTIVITY_EXPORT QLlcpServer : public QObject
{
    Q_OBJECT

public:
    explicit QLlcpServer(QObject *parent = nullptr);
    ~QLlcpServer() override;

    /*!
     * Listens on \a serviceName (e.g. "urn:nfc:sn:twitter"). True if it does,
     * also when it already did; false without NFC, while listening on another
     * name, or when another server of this process has the name.
     */
    bool listen(const QString &serviceName);
    bool isListening() const;
    QString serviceName() const;
    //! Stops listening; connections not yet taken are closed.
    void close();

    bool hasPendingConnections() const;
    //! The oldest connection not yet taken, a child of the server; null if there is none.
    QLlcpSocket *nextPendingConnection();

Q_SIGNALS:
    //! A connection is waiting; take it with nextPendingConnection().
    void newConnection();

private:
    friend class ::NearFieldDevice;
    //! Takes a connection the device accepted for our service; false if too many are waiting.
    bool accept(QLocalSocket *link);

    NearFieldDevice *device = nullptr;
    QString service;
    QList<QLlcpSocket *> pending;
};

}

#endif
