// GLib first: its headers use names Qt defines as macros.
#include <gio/gio.h>

#include "sessionbusprobe.h"

QString SessionBusProbe::problem()
{
    GError *error = nullptr;
    // The reference is kept: GDBus shares this connection with whoever asks next, the account store included.
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus)
        return QString();
    QString problem;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        && error && error->domain == G_IO_ERROR)
        problem = QStringLiteral("it cannot be reached: %1").arg(QString::fromUtf8(error->message));
    else if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        problem = QStringLiteral("there is none: DBUS_SESSION_BUS_ADDRESS is not set");
    else
        problem = QStringLiteral("it cannot be reached: %1").arg(error ? QString::fromUtf8(error->message) : QString());
    g_clear_error(&error);
    return problem;
}
