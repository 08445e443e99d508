/*
 * Puts the control panel on the session bus: the constructor attaches the adaptor that exports the
 * two slots, and registerService serves the object and then claims the name. Each slot opens a
 * page through the shared ControlPanel and reports the outcome twice: as the slot's boolean reply
 * and as a pageOpened or callFailed signal. registerService must succeed before any call can
 * arrive.
 */
#include "controlpanelservice.h"

#include "clitext.h"

#include "controlpanel.h"
#include "controlpanelifadaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

const QString ControlPanelService::ServiceName = QStringLiteral("com.brask.ControlPanel");
const QString ControlPanelService::ObjectPath = QStringLiteral("/");

ControlPanelService::ControlPanelService(ControlPanel *panel, QObject *parent)
    : QObject(parent), panel(panel)
{
    // The adaptor is parented to this object, so it lives and dies with it, and ExportAdaptors in
    // registerService finds it among the children.
    new ControlPanelIfAdaptor(this);
}

ControlPanelService::~ControlPanelService() = default;

bool ControlPanelService::registerService(QString *error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("no session bus: ") + bus.lastError().message();
        return false;
    }
    // The object is served before the name is claimed, so a caller that already sees the name
    // never finds the path empty.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        if (error)
            *error = QStringLiteral("cannot serve the object %1 on the session bus").arg(ObjectPath);
        return false;
    }
    if (!bus.registerService(ServiceName)) {
        if (error) {
            // The bus can name the holder's pid only when another process really holds the name;
            // otherwise the bus's own error message is given.
            const QDBusReply<uint> pid = bus.interface()->servicePid(ServiceName);
            *error = pid.isValid() ? QStringLiteral("%1 is taken by another process (pid %2)")
                                         .arg(ServiceName).arg(pid.value())
                                   : QStringLiteral("cannot claim %1: %2")
                                         .arg(ServiceName, bus.lastError().message());
        }
        // Withdraws the object again, so a failed claim leaves nothing served on the connection.
        bus.unregisterObject(ObjectPath);
        return false;
    }
    return true;
}

bool ControlPanelService::appletPage(const QString &appletName)
{
    QString error;
    if (!panel->openApplet(appletName, &error)) {
        // The name is the caller's: quoted, and the reason kept on one line, so that no caller writes lines of its own.
        emit callFailed(QStringLiteral("appletPage %1: %2").arg(CliText::quoted(appletName), CliText::oneLine(error)));
        return false;
    }
    emit pageOpened(QStringLiteral("appletPage"), appletName);
    return true;
}

bool ControlPanelService::categoryPage(const QString &category)
{
    QString error;
    QStringList warnings;
    if (!panel->openCategory(category, &error, &warnings)) {
        emit callFailed(QStringLiteral("categoryPage %1: %2").arg(CliText::quoted(category), CliText::oneLine(error)));
        return false;
    }
    // A category that opened with applets left out still answers true; each left-out applet is
    // reported as its own callFailed line, before pageOpened.
    for (const QString &warning : warnings)
        emit callFailed(QStringLiteral("categoryPage %1: left out %2").arg(CliText::quoted(category), CliText::oneLine(warning)));
    emit pageOpened(QStringLiteral("categoryPage"), category);
    return true;
}
