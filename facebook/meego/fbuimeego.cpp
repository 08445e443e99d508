#include "fbuimeego.h"

#include "busclaim.h"
#include "eventfeedadaptor.h"
#include "eventfeedmessage.h"
#include "facebookadaptor.h"
#include "facebookmessage.h"
#include "opencomposefbadaptor.h"
#include "opencomposemessage.h"
#include "openprofilefbadaptor.h"
#include "openprofilemessage.h"

#include <QDBusConnection>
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

    for (const EntryService &service : Services) {
        const BusClaim::Outcome claim = BusClaim::claim(bus, QLatin1String(service.name));
        if (claim == BusClaim::Taken) {
            qDebug() << "FbUiMeego" << service.registeredAlready;
            continue;
        }
        if (claim == BusClaim::Failed) {
            qDebug() << "FbUiMeego" << "REGISTER SERVICE FAILED";
            qFatal("Could not register service!");
        }

        QObject *message = service.create(this);
        if (!bus.registerObject(QLatin1String(service.path), message, QDBusConnection::ExportAdaptors)) {
            qDebug() << "FbUiMeego" << "REGISTER OBJECT FAILED";
            qFatal("Could not register Chat object!");
        }
        connect(message, service.messageSignal, this, service.uiSignal);
    }
}

FbUiMeego::~FbUiMeego() = default;

}
