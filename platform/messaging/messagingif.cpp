#include "messagingif.h"

#include "messagingifproxy.h"
#include "sessionservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

const char MessagingIf::DefaultService[] = "com.brask.messaging";

MessagingIf::MessagingIf(const QString &service, QObject *parent)
    : QObject(parent),
      service(service.isEmpty() ? QString::fromLatin1(DefaultService) : service),
      proxy(new ComBraskMessagingIfInterface(this->service, QStringLiteral("/"), QDBusConnection::sessionBus(),
                                             this))
{
}

MessagingIf::~MessagingIf() = default;

bool MessagingIf::isValid() const
{
    return SessionService::isReachable(service);
}

void MessagingIf::showInbox(int number, bool raise)
{
    // Not waited for: the call leaves now, and its reply (or the bus's error) is dropped when it comes.
    proxy->showInbox(number, raise);
}
