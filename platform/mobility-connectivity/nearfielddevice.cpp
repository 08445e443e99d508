#include "nearfielddevice.h"

#include "qllcpserver.h"

#include <privatedirectory.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

namespace {

NearFieldDevice *instance = nullptr;
int uses = 0;

// How long a connection may take to say what it wants.
const int HeaderTimeoutMs = 5000;

}

QString NearFieldDevice::fieldPath()
{
    const QString dir = qEnvironmentVariable("NFC_FIELD_DIR");
    if (!dir.isEmpty())
        return dir;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/nfc-field");
}

bool NearFieldDevice::fieldIsPrivate(QString *error)
{
    return PrivateDirectory::check(fieldPath(), error);
}

QString NearFieldDevice::socketPath(const QString &name)
{
    return fieldPath() + QLatin1Char('/') + name;
}

bool NearFieldDevice::isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

bool NearFieldDevice::isValidService(const QString &service)
{
    if (service.isEmpty() || service.size() > 255)
        return false;
    for (const QChar c : service) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

NearFieldDevice *NearFieldDevice::acquire()
{
    if (!instance) {
        // No field, no NFC; a link in its place is a field refused.
        const QFileInfo field(fieldPath());
        if (!field.exists() && !field.isSymLink())
            return nullptr;
        QString error;
        if (!fieldIsPrivate(&error)) {
            // Said once: every manager, server and socket asks.
            static QString said;
            if (said != error)
                qWarning("NFC: not joining the field: %s", qPrintable(error));
            said = error;
            return nullptr;
        }
        QString name = qEnvironmentVariable("NFC_FIELD_DEVICE");
        if (!isValidName(name))
            name = QString::number(QCoreApplication::applicationPid());
        auto *device = new NearFieldDevice(name);
        if (!device->publish(&error)) {
            qWarning("NFC: cannot publish device %s: %s", qPrintable(name), qPrintable(error));
            delete device;
            return nullptr;
        }
        instance = device;
    }
    ++uses;
    return instance;
}

void NearFieldDevice::release()
{
    if (uses > 0 && --uses == 0) {
        delete instance;
        instance = nullptr;
    }
}

NearFieldDevice::NearFieldDevice(const QString &name) : deviceName(name), server(new QLocalServer(this)) {}

NearFieldDevice::~NearFieldDevice()
{
    server->close();
    // Our peers would otherwise keep us in range until someone moves them apart.
    for (const QString &peer : qAsConst(range))
        sendHeader(peer, "apart " + deviceName.toUtf8() + '\n', 200, nullptr);
}

bool NearFieldDevice::publish(QString *error)
{
    const QString path = socketPath(deviceName);
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        *error = QStringLiteral("another process is this device");
        return false;
    }
    QLocalServer::removeServer(path);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        *error = server->errorString();
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &NearFieldDevice::onNewConnection);
    return true;
}

QString NearFieldDevice::name() const { return deviceName; }
QSet<QString> NearFieldDevice::peersInRange() const { return met; }
bool NearFieldDevice::inRange(const QString &peer) const { return range.contains(peer); }

bool NearFieldDevice::addService(const QString &service, QtMobility::QLlcpServer *llcpServer)
{
    if (services.contains(service))
        return services.value(service) == llcpServer;
    services.insert(service, llcpServer);
    return true;
}

void NearFieldDevice::removeService(const QString &service, QtMobility::QLlcpServer *llcpServer)
{
    if (services.value(service) == llcpServer)
        services.remove(service);
}

void NearFieldDevice::onNewConnection()
{
    while (QLocalSocket *link = server->nextPendingConnection()) {
        link->setParent(this);
        connect(link, &QLocalSocket::readyRead, this, [this, link] { onHeader(link); });
        connect(link, &QLocalSocket::disconnected, link, &QObject::deleteLater);
        QTimer::singleShot(HeaderTimeoutMs, link, [link] {
            if (link->parent() == instance)
                link->abort();
        });
        onHeader(link);
    }
}

void NearFieldDevice::onHeader(QLocalSocket *link)
{
    if (!link->canReadLine()) {
        if (link->bytesAvailable() >= MaxHeader) {
            link->abort();
            link->deleteLater();
        }
        return;
    }
    const QList<QByteArray> words = link->readLine(MaxHeader).trimmed().split(' ');
    const QString verb = QString::fromLatin1(words.value(0));
    const QString peer = QString::fromUtf8(words.value(1));
    if (!isValidName(peer) || peer == deviceName) {
        link->abort();
        link->deleteLater();
        return;
    }
    if ((verb == QLatin1String("near") || verb == QLatin1String("touch") || verb == QLatin1String("apart"))
        && words.size() == 2) {
        // Answered once done, so that whoever moved us knows we are where they put us.
        link->disconnect();
        connect(link, &QLocalSocket::disconnected, link, &QObject::deleteLater);
        move(verb, peer);
        link->write("ok\n");
        link->disconnectFromServer();
        return;
    }
    if (verb == QLatin1String("llcp") && words.size() == 3) {
        // LLCP needs a link: only a peer in range gets through.
        // From here on the link carries datagrams, which are not ours to read.
        link->disconnect();
        // A link comes up only once both phones have sensed each other: a peer that is near and
        // connects has been detected, even if whoever touched us has not told us yet.
        if (range.contains(peer))
            move(QStringLiteral("touch"), peer);
        QtMobility::QLlcpServer *llcpServer = services.value(QString::fromUtf8(words.at(2)));
        if (range.contains(peer) && llcpServer && llcpServer->accept(link))
            return;
        link->write("refused\n");
        link->disconnectFromServer();
        link->deleteLater();
        return;
    }
    link->abort();
    link->deleteLater();
}

void NearFieldDevice::move(const QString &verb, const QString &peer)
{
    if (verb == QLatin1String("near")) {
        range.insert(peer);
    } else if (verb == QLatin1String("touch")) {
        range.insert(peer);
        if (!met.contains(peer)) {
            met.insert(peer);
            emit peerEntered(peer);
        }
    } else {
        range.remove(peer);
        if (met.remove(peer))
            emit peerLeft(peer);
    }
}

bool NearFieldDevice::movePair(const QString &a, const QString &b, const QString &verb, int timeoutMs,
                              QString *error)
{
    const QString names[] = {a, b};
    QLocalSocket links[2];
    // Both links are made and both lines sent before either answer is awaited: each device then has the
    // line before the other's LLCP link can reach it, which needs the other's answer first.
    for (int i = 0; i < 2; ++i) {
        // This process's own device cannot answer while we wait for it: it moves last.
        if (!(instance && instance->deviceName == names[i]) && !reach(&links[i], names[i], timeoutMs, error))
            return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (links[i].state() == QLocalSocket::ConnectedState) {
            links[i].write(verb.toUtf8() + ' ' + names[1 - i].toUtf8() + '\n');
            links[i].flush();
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (links[i].state() != QLocalSocket::ConnectedState || answered(&links[i], names[i], timeoutMs, error))
            continue;
        // A phone that ends as soon as it has met its peer can be met through the other's link before
        // our line reaches it, and end without answering: it has left the field, which nothing can
        // move it in any more. One that hung up and is still there did not take the move.
        if (links[i].state() == QLocalSocket::ConnectedState || !hasLeft(names[i], timeoutMs))
            return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (instance && instance->deviceName == names[i])
            instance->move(verb, names[1 - i]);
    }
    return true;
}

bool NearFieldDevice::reach(QLocalSocket *link, const QString &name, int timeoutMs, QString *error)
{
    link->connectToServer(socketPath(name));
    if (link->waitForConnected(timeoutMs))
        return true;
    if (error)
        *error = QStringLiteral("no device \"%1\" in the field").arg(name);
    return false;
}

bool NearFieldDevice::answered(QLocalSocket *link, const QString &name, int timeoutMs, QString *error)
{
    bool done = !link->bytesToWrite() || link->waitForBytesWritten(timeoutMs);
    while (done && !link->canReadLine())
        done = link->waitForReadyRead(timeoutMs);
    done = done && link->readLine(8) == "ok\n";
    if (done)
        link->disconnectFromServer();
    if (!done && error)
        *error = QStringLiteral("device \"%1\" does not answer").arg(name);
    return done;
}

bool NearFieldDevice::hasLeft(const QString &name, int timeoutMs)
{
    // A device closes its server, which takes its socket away, before it lets go of its links.
    QLocalSocket probe;
    probe.connectToServer(socketPath(name));
    return !probe.waitForConnected(timeoutMs);
}

bool NearFieldDevice::sendHeader(const QString &name, const QByteArray &line, int timeoutMs, QString *error)
{
    QLocalSocket link;
    if (!reach(&link, name, timeoutMs, error))
        return false;
    link.write(line);
    return answered(&link, name, timeoutMs, error);
}
