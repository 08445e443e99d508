#include "fbuimeego.h"

#include "eventfeedadaptor.h"
#include "eventfeedmessage.h"
#include "facebookadaptor.h"
#include "facebookmessage.h"
#include "opencomposefbadaptor.h"
#include "opencomposemessage.h"
#include "openprofilefbadaptor.h"
#include "openprofilemessage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>

namespace {

// One entry service: its name, its object, and how its calls reach the UI signals.
struct EntryService {
    const char *name;
    const char *path;
    QObject *(*create)(QObject *adapter);  // the message object with its adaptor
    const char *messageSignal;
    const char *uiSignal;
    const char *registeredAlready;
};

template <class Message, class Adaptor>
QObject *createMessage(QObject *adapter)
{
    auto *message = new Message(adapter);
    new Adaptor(message);
    return message;
}

const EntryService Services[] = {
    {"com.brask.facebook.eventfeed", "/EventFeedMessage", createMessage<EventFeedMessage, EventfeedAdaptor>,
     SIGNAL(showFeedItem(QString)), SIGNAL(showFeedItem(QString)),
     "REGISTERED ALREADY: com.brask.facebook.eventfeed"},
    {"com.brask.facebook.openprofilefb", "/OpenProfileMessage",
     createMessage<OpenProfileMessage, OpenprofilefbAdaptor>, SIGNAL(showProfile(QString)),
     SIGNAL(showProfile(QString)), "REGISTERED ALREADY com.brask.facebook.openprofilefb"},
    {"com.brask.facebook.opencomposefb", "/OpenComposeMessage",
     createMessage<OpenComposeMessage, OpencomposefbAdaptor>, SIGNAL(showComposeMessage(QString)),
     SIGNAL(showMessageCompose(QString)), "REGISTERED ALREADY com.brask.facebook.opencomposefb"},
    {"com.brask.facebook", "/OpenView", createMessage<FacebookMessage, FacebookAdaptor>,
     SIGNAL(openViewSignal(QString,QString)), SIGNAL(openView(QString,QString)),
     "REGISTERED ALREADY com.brask.facebook"},
};

}

namespace FbMeego {

FbUiMeego::FbUiMeego() : FbPlatform::FbPlatformUi(nullptr)
{
    qDebug() << "FbUiMeego";
    // A session-bus connection of the library's own: the Twitter library
    // serves objects at the same paths (/EventFeedMessage and others), and a
    // process may hold both libraries' UI adapters. Peers see only the names.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fblink-entry"));
    QDBusConnectionInterface *daemon = bus.interface();

    for (const EntryService &service : Services) {
        const QString name = QLatin1String(service.name);
        if (daemon && daemon->isServiceRegistered(name).value()) {
            qDebug() << "FbUiMeego" << service.registeredAlready;
            continue;
        }
        QObject *message = service.create(this);

        // Another process may take the name between the question above and
        // this claim. That is the same outcome as a name taken before: skip
        // the row. Any other failure to claim a name is fatal.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
            daemon ? daemon->registerService(name, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement)
                   : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
        if (claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceNotRegistered) {
            qDebug() << "FbUiMeego" << service.registeredAlready;
            delete message;
            continue;
        }
        if (!claim.isValid() || claim.value() != QDBusConnectionInterface::ServiceRegistered) {
            qDebug() << "FbUiMeego" << "REGISTER SERVICE FAILED";
            qFatal("Could not register service!");
        }

        if (!bus.registerObject(QLatin1String(service.path), message, QDBusConnection::ExportAdaptors)) {
            qDebug() << "FbUiMeego" << "REGISTER OBJECT FAILED";
            qFatal("Could not register Chat object!");
        }
        connect(message, service.messageSignal, this, service.uiSignal);
    }
}

FbUiMeego::~FbUiMeego() = default;

}
