#include "duicontrolpanelif.h"

#include "controlpanelifproxy.h"
#include "sessionservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {
const char DefaultService[] = "com.brask.ControlPanel";
const char ObjectPath[] = "/";
// A control panel that takes its name and then answers nothing must not hold
// the caller's thread for the bus's 25 s; the call reaches it all the same.
constexpr int AnswerTimeoutMs = 1000;
}

DuiControlPanelIf::DuiControlPanelIf(const QString &service, QObject *parent)
    : QObject(parent),
      service(service.isEmpty() ? QLatin1String(DefaultService) : service),
      proxy(new ComBraskControlPanelIfInterface(this->service, QLatin1String(ObjectPath),
                                                QDBusConnection::sessionBus(), this))
{
    proxy->setTimeout(AnswerTimeoutMs);
}

DuiControlPanelIf::~DuiControlPanelIf() = default;

bool DuiControlPanelIf::isValid() const
{
    return SessionService::isReachable(service);
}

bool DuiControlPanelIf::appletPage(const QString &appletName)
{
    const QDBusReply<bool> opened = proxy->appletPage(appletName);
    return opened.isValid() && opened.value();
}

bool DuiControlPanelIf::categoryPage(const QString &category)
{
    const QDBusReply<bool> opened = proxy->categoryPage(category);
    return opened.isValid() && opened.value();
}
