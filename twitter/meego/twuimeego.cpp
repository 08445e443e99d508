#include "twuimeego.h"

#include "busclaim.h"
#include "eventfeedadaptor.h"
#include "eventfeedmessage.h"
#include "opencomposemessage.h"
#include "opencomposetwadaptor.h"
#include "opendirectmessage.h"
#include "opendirectmessages.h"
#include "openmention.h"
#include "openmentionstwadaptor.h"
#include "openmentiontwadaptor.h"
#include "openmentions.h"
#include "openmsgstwadaptor.h"
#include "openmsgtwadaptor.h"
#include "openprofilemessage.h"
#include "openprofiletwadaptor.h"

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
    const char *objectFailure;
};

template <class Message, class Adaptor>
QObject *createMessage(QObject *adapter)
{
    auto *message = new Message(adapter);
    new Adaptor(message);
    return message;
}

const EntryService Services[] = {
    {"com.brask.twitter.eventfeed", "/EventFeedMessage", createMessage<EventFeedMessage, EventfeedAdaptor>,
     SIGNAL(showFeedItem(QString)), SIGNAL(showFeedItem(QString)), "Could not register Chat object!"},
    {"com.brask.twitter.openprofiletw", "/OpenProfileMessage", createMessage<OpenProfileMessage, OpenprofiletwAdaptor>,
     SIGNAL(showProfile(QString)), SIGNAL(showProfile(QString)), "Could not register Chat object!"},
    {"com.brask.twitter.opencomposetw", "/OpenComposeMessage", createMessage<OpenComposeMessage, OpencomposetwAdaptor>,
     SIGNAL(showCompose(QString)), SIGNAL(showCompose(QString)), "Could not register Chat object!"},
    {"com.brask.twitter.openmsgtw", "/OpenMsg", createMessage<OpenDirectMessage, OpenmsgtwAdaptor>,
     SIGNAL(showMessage(QString,QString)), SIGNAL(showMessage(QString,QString)),
     "Could not register openmsgtw object!"},
    {"com.brask.twitter.openmsgstw", "/OpenMsgs", createMessage<OpenDirectMessages, OpenmsgstwAdaptor>,
     SIGNAL(showDirectMessages()), SIGNAL(showDirectMessages()), "Could not register openmsgstw object!"},
    {"com.brask.twitter.openmentiontw", "/OpenMention", createMessage<OpenMention, OpenmentiontwAdaptor>,
     SIGNAL(showMention(QString)), SIGNAL(showMention(QString)), "Could not register openmentiontw object!"},
    {"com.brask.twitter.openmentionstw", "/OpenMentions", createMessage<OpenMentions, OpenmentionstwAdaptor>,
     SIGNAL(showMentions()), SIGNAL(showMentions()), "Could not register openmentionstw object!"},
};

}

namespace TwMeego {

TwUiMeego::TwUiMeego() : TwPlatform::TwPlatformUi(nullptr)
{
    qDebug() << "TwUiMeego";
    QDBusConnection bus = QDBusConnection::sessionBus();

    for (const EntryService &service : Services) {
        const BusClaim::Outcome claim = BusClaim::claim(bus, QLatin1String(service.name));
        if (claim == BusClaim::Taken) {
            qDebug() << "TwUiMeego" << "REGISTERED ALREADY";
            continue;
        }
        if (claim == BusClaim::Failed) {
            qDebug() << "TwUiMeego" << "REGISTER SERVICE FAILED";
            qFatal("Could not register service!");
        }

        QObject *message = service.create(this);
        if (!bus.registerObject(QLatin1String(service.path), message, QDBusConnection::ExportAdaptors)) {
            qDebug() << "TwUiMeego" << "REGISTER OBJECT FAILED";
            qFatal("%s", service.objectFailure);
        }
        connect(message, service.messageSignal, this, service.uiSignal);
    }
}

TwUiMeego::~TwUiMeego() = default;

}
