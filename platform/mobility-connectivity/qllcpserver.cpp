/*
 * Lets a process accept LLCP connections to one named service. listen() takes a use of the
 * process's NearFieldDevice and registers this server under the name. The device then calls
 * accept() for each "llcp" header that names the service and comes from a peer in range. The
 * server wraps that link in a QLlcpSocket, which waits in a queue until nextPendingConnection()
 * takes it. close(), which also runs on destruction, deletes the queued sockets and gives the
 * device use back.
 */
#include "qllcpserver.h"

#include "nearfielddevice.h"
#include "qllcpsocket.h"

#include <QLocalSocket>

namespace QtMobility {

namespace {

// Connections nobody takes are refused beyond this, so a peer cannot pile them up.
const int MaxPending = 16;

}

QLlcpServer::QLlcpServer(QObject *parent) : QObject(parent) {}

QLlcpServer::~QLlcpServer()
{
    close();
}

bool QLlcpServer::listen(const QString &serviceName)
{
    if (device)
        return serviceName == service;
    if (!NearFieldDevice::isValidService(serviceName))
        return false;
    device = NearFieldDevice::acquire();
    if (!device)
        return false;
    if (!device->addService(serviceName, this)) {
        device = nullptr;
        NearFieldDevice::release();
        return false;
    }
    service = serviceName;
    return true;
}

bool QLlcpServer::isListening() const { return device; }

QString QLlcpServer::serviceName() const { return device ? service : QString(); }

void QLlcpServer::close()
{
    qDeleteAll(pending);
    pending.clear();
    if (!device)
        return;
    device->removeService(service, this);
    device = nullptr;
    NearFieldDevice::release();
}

bool QLlcpServer::hasPendingConnections() const { return !pending.isEmpty(); }

QLlcpSocket *QLlcpServer::nextPendingConnection()
{
    return pending.isEmpty() ? nullptr : pending.takeFirst();
}

bool QLlcpServer::accept(QLocalSocket *link)
{
    // Returning false makes the device answer "refused" and close the link.
    if (pending.size() >= MaxPending)
        return false;
    link->write("ok\n");
    pending.append(new QLlcpSocket(link, this));
    emit newConnection();
    return true;
}

}
