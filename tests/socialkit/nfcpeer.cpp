// nfc-peer: the other phone of the NFC tests, a device of the near field in a process of its own.
//   nfc-peer helper TYPE ID     runs an NfcHelper of TYPE (a number) sending ID; prints "received HEX"
//                              for each id it receives (HEX: the id's Latin-1 bytes)
//   nfc-peer send SERVICE FILE  sends the bytes of FILE as one datagram to SERVICE of each device that
//                              comes into range; prints "sent N", or "error CODE" if it cannot
//   nfc-peer vanish SERVICE     connects to SERVICE of a device that comes into range and exits
//                              at once, without a word
// Each prints "ready" once it is in the field. The device name comes from NFC_FIELD_DEVICE.
#include <nfchelper.h>
#include <qllcpsocket.h>
#include <qnearfieldmanager.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

using namespace QtMobility;

namespace {

void say(const QByteArray &line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);

    if (mode == QLatin1String("helper") && args.size() == 3) {
        auto *helper = new NfcHelper(args.at(2), NfcHelper::Type(args.at(1).toInt()), &app);
        QObject::connect(helper, &NfcHelper::userIdReceived,
                         [](const QString &id) { say("received " + id.toLatin1().toHex()); });
        helper->start();
        say("ready");
        return app.exec();
    }

    if ((mode == QLatin1String("send") && args.size() == 3) || (mode == QLatin1String("vanish") && args.size() == 2)) {
        const QString service = args.at(1);
        QByteArray datagram;
        if (mode == QLatin1String("send")) {
            QFile file(args.at(2));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "nfc-peer: cannot read %s\n", qPrintable(args.at(2)));
                return 2;
            }
            datagram = file.readAll();
        }
        auto *manager = new QNearFieldManager(&app);
        QObject::connect(manager, &QNearFieldManager::targetDetected, [&](QNearFieldTarget *target) {
            auto *socket = new QLlcpSocket(&app);
            QObject::connect(socket, &QLlcpSocket::connected, [=] {
                if (mode == QLatin1String("vanish"))
                    _exit(0);
                if (socket->writeDatagram(datagram) < 0)
                    say("error write");
            });
            QObject::connect(socket, &QLlcpSocket::bytesWritten, [=](qint64 bytes) {
                say("sent " + QByteArray::number(bytes));
                socket->close();
            });
            QObject::connect(socket, &QLlcpSocket::error,
                             [](QLlcpSocket::SocketError code) { say("error " + QByteArray::number(int(code))); });
            socket->connectToService(target, service);
        });
        if (!manager->startTargetDetection(QNearFieldTarget::AnyTarget)) {
            say("no nfc");
            return 1;
        }
        say("ready");
        return app.exec();
    }

    std::fputs("usage: nfc-peer helper TYPE ID | send SERVICE FILE | vanish SERVICE\n", stderr);
    return 2;
}
