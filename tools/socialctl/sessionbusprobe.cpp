// GLib first: its headers use names Qt defines as macros.
#include <gio/gio.h>

#include "sessionbusprobe.h"

#include <QFileInfo>

QString SessionBusProbe::problem()
{
    GError *error = nullptr;
    // The reference is kept: GDBus shares this connection with whoever asks next, the account store included.
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus)
        return QString();
    // Without an address GDBus looks for the bus at $XDG_RUNTIME_DIR/bus; when that is not there either, say so.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString problem =
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && (runtime.isEmpty() || !QFileInfo::exists(runtime + QLatin1String("/bus")))
            ? QStringLiteral("there is none: DBUS_SESSION_BUS_ADDRESS is not set")
            : QStringLiteral("it cannot be reached: %1").arg(error ? QString::fromUtf8(error->message) : QString());
    g_clear_error(&error);
    return problem;
}
