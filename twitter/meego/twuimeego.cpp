#include "twuimeego.h"
#include "twuimeego_p.h"

#include "entryservice.h"
#include "twentryservices.h"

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

#include <QDebug>

namespace TwMeego {

namespace {

namespace Tw = TwEntryServices;
const char *const RegisteredAlready = "REGISTERED ALREADY";
const char *const ChatObject = "Could not register Chat object!";

// In the order of the generated table, which others read as the order of the claims.
const EntryService Services[] = {
    {Tw::Rows[Tw::Eventfeed], EntryService::make<EventFeedMessage, EventfeedAdaptor>, SIGNAL(showFeedItem(QString)),
     SIGNAL(showFeedItem(QString)), RegisteredAlready, ChatObject},
    {Tw::Rows[Tw::Openprofiletw], EntryService::make<OpenProfileMessage, OpenprofiletwAdaptor>,
     SIGNAL(showProfile(QString)), SIGNAL(showProfile(QString)), RegisteredAlready, ChatObject},
    {Tw::Rows[Tw::Opencomposetw], EntryService::make<OpenComposeMessage, OpencomposetwAdaptor>,
     SIGNAL(showCompose(QString)), SIGNAL(showCompose(QString)), RegisteredAlready, ChatObject},
    {Tw::Rows[Tw::Openmsgtw], EntryService::make<OpenDirectMessage, OpenmsgtwAdaptor>,
     SIGNAL(showMessage(QString,QString)), SIGNAL(showMessage(QString,QString)), RegisteredAlready,
     "Could not register openmsgtw object!"},
    {Tw::Rows[Tw::Openmsgstw], EntryService::make<OpenDirectMessages, OpenmsgstwAdaptor>, SIGNAL(showDirectMessages()),
     SIGNAL(showDirectMessages()), RegisteredAlready, "Could not register openmsgstw object!"},
    {Tw::Rows[Tw::Openmentiontw], EntryService::make<OpenMention, OpenmentiontwAdaptor>, SIGNAL(showMention(QString)),
     SIGNAL(showMention(QString)), RegisteredAlready, "Could not register openmentiontw object!"},
    {Tw::Rows[Tw::Openmentionstw], EntryService::make<OpenMentions, OpenmentionstwAdaptor>, SIGNAL(showMentions()),
     SIGNAL(showMentions()), RegisteredAlready, "Could not register openmentionstw object!"},
};

}

/*!
 * \class TwMeego::TwUiMeego
 * \headerfile twuimeego.h <TwUiMeego>
 * \brief The Twitter views that other processes ask for on the session bus.
 *
 * Creating the adapter claims the library's seven entry names on the session
 * bus ("com.brask.twitter.eventfeed", "…openprofiletw", "…opencomposetw",
 * "…openmsgtw", "…openmsgstw", "…openmentiontw", "…openmentionstw"), each
 * serving one object with one method, described in the interface files the
 * library installs. Every call that arrives becomes one of the
 * TwPlatform::TwPlatformUi signals, and the caller gets an empty reply. The
 * first process to create the adapter owns the names; a later one skips every
 * name that is taken, also one taken by another process while it claims it.
 * Names are never given back while the process runs.
 *
 * \code
 * TwPlatform::TwPlatformUi *ui = TwMeego::TwFactoryMeego::getInstance()->getUiAdapter();
 * QObject::connect(ui, &TwPlatform::TwPlatformUi::showMessage, app, &App::openMessage);   // (screenName, id)
 * \endcode
 */

/*!
 * Constructs the adapter and claims the entry names not taken yet. A name the
 * bus refuses to give, or an object it refuses to register, ends the process.
 * Applications get the factory's adapter instead
 * (TwFactoryMeego::getUiAdapter()).
 */
TwUiMeego::TwUiMeego() : TwPlatform::TwPlatformUi(nullptr), d_ptr(new TwUiMeegoPrivate)
{
    Q_D(TwUiMeego);
    qDebug() << "TwUiMeego";
    d->messages = EntryService::serve(this, d->bus, "TwUiMeego", Services);
}

/*!
 * Destroys the adapter with its message objects. The names stay with the
 * process.
 */
TwUiMeego::~TwUiMeego() = default;

}
