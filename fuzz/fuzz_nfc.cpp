// What a phone in range may send to this one: the bytes of one connection to this process's device in
// the near field, from the header line ("llcp PEER SERVICE", "near PEER", ...) through the framed
// datagrams to the user id NfcHelper takes from the first of them. Each input is a connection of its own,
// from the peer "peer" (brought near first), to a fresh NfcHelper listening on Twitter's service.
#include "fuzzapplication.h"

#include <nfchelper.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QTemporaryDir *field = nullptr;
QByteArray device;

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends \a bytes on a connection of their own to this process's device, then ends the sending side and
// runs the event loop until the device has closed the connection. A device that never does shows as a
// hang (libFuzzer's -timeout).
void exchange(const char *bytes, size_t size)
{
    const int link = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, device.constData(), sizeof address.sun_path - 1);
    if (link < 0 || ::connect(link, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "fuzz_nfc: cannot connect to %s: %s\n", device.constData(), std::strerror(errno));
        std::abort();
    }
    size_t sent = 0;
    bool open = true;
    QSocketNotifier writable(link, QSocketNotifier::Write);
    QSocketNotifier readable(link, QSocketNotifier::Read);
    const auto send = [&] {
        while (sent < size) {
            const ssize_t wrote = ::send(link, bytes + sent, size - sent, MSG_NOSIGNAL);
            if (wrote < 0 && errno == EAGAIN)
                return;
            // Once the device has closed the connection, the rest is not read.
            sent = wrote < 0 ? size : sent + size_t(wrote);
        }
        writable.setEnabled(false);
        ::shutdown(link, SHUT_WR);
    };
    QObject::connect(&writable, &QSocketNotifier::activated, send);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char answer[256];
        const ssize_t got = ::recv(link, answer, sizeof answer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
            readable.setEnabled(false);
            open = false;
        }
    });
    send();
    while (open) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ::close(link);
}

void exchange(const QByteArray &bytes)
{
    exchange(bytes.constData(), size_t(bytes.size()));
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No system bus: the helper's sharing client finds no NFC daemon, at once.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/fuzz_nfc");
    field = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-nfc-XXXXXX"));
    if (!field->isValid())
        std::abort();
    qputenv("NFC_FIELD_DIR", QFile::encodeName(field->path()));
    qputenv("NFC_FIELD_DEVICE", "fuzz");
    device = QFile::encodeName(field->path() + QStringLiteral("/fuzz"));
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        NfcHelper helper(QStringLiteral("fuzz_tw"), NfcHelper::TYPE_TWITTER);
        helper.start();
        exchange(QByteArrayLiteral("near peer\n"));
        exchange(reinterpret_cast<const char *>(data), size);
        settle();
    }
    settle();
    return 0;
}
