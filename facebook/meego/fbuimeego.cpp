#include "fbuimeego.h"
#include "fbuimeego_p.h"

#include "entryservice.h"
#include "fbentryservices.h"

#include "eventfeedadaptor.h"
#include "eventfeedmessage.h"
#include "facebookadaptor.h"
#include "facebookmessage.h"
#include "opencomposefbadaptor.h"
#include "opencomposemessage.h"
#include "openprofilefbadaptor.h"
#include "openprofilemessage.h"

#include <QDebug>

namespace FbMeego {

namespace {

namespace Fb = FbEntryServices;
const char *const ChatObject = "Could not register Chat object!";

// In the order of the generated table, which others read as the order of the claims.
const EntryService Services[] = {
    {Fb::Rows[Fb::Eventfeed], EntryService::make<EventFeedMessage, EventfeedAdaptor>, SIGNAL(showFeedItem(QString)),
     SIGNAL(showFeedItem(QString)), "REGISTERED ALREADY: com.brask.facebook.eventfeed", ChatObject},
    {Fb::Rows[Fb::Openprofilefb], EntryService::make<OpenProfileMessage, OpenprofilefbAdaptor>,
     SIGNAL(showProfile(QString)), SIGNAL(showProfile(QString)),
     "REGISTERED ALREADY com.brask.facebook.openprofilefb", ChatObject},
    {Fb::Rows[Fb::Opencomposefb], EntryService::make<OpenComposeMessage, OpencomposefbAdaptor>,
     SIGNAL(showComposeMessage(QString)), SIGNAL(showMessageCompose(QString)),
     "REGISTERED ALREADY com.brask.facebook.opencomposefb", ChatObject},
    {Fb::Rows[Fb::Facebook], EntryService::make<FacebookMessage, FacebookAdaptor>,
     SIGNAL(openViewSignal(QString,QString)), SIGNAL(openView(QString,QString)),
     "REGISTERED ALREADY com.brask.facebook", ChatObject},
};

}

/*!
 * \class FbMeego::FbUiMeego
 * \headerfile fbuimeego.h <FbUiMeego>
 * \brief The Facebook views that other processes ask for on the session bus.
 *
 * Creating the adapter claims the library's four entry names on the session
 * bus ("com.brask.facebook.eventfeed", "…openprofilefb", "…opencomposefb" and
 * "com.brask.facebook"), each serving one object with one method, described
 * in the interface files the library installs. Every call that arrives
 * becomes one of the FbPlatform::FbPlatformUi signals, and the caller gets an
 * empty reply. The first process to create the adapter owns the names; a
 * later one skips every name that is taken, also one taken by another process
 * while it claims it. Names are never given back while the process runs.
 *
 * The names and objects live on a session-bus connection of the library's
 * own, so they never clash with objects of the same paths that the process
 * serves elsewhere, such as those of the Twitter library.
 *
 * \code
 * FbPlatform::FbPlatformUi *ui = FbMeego::FbFactoryMeego::getInstance()->getUiAdapter();
 * QObject::connect(ui, &FbPlatform::FbPlatformUi::openView, app, &App::openView);   // (view, id)
 * \endcode
 */

/*!
 * Constructs the adapter and claims the entry names not taken yet. A name the
 * bus refuses to give, or an object it refuses to register, ends the process.
 * Applications get the factory's adapter instead
 * (FbFactoryMeego::getUiAdapter()).
 */
FbUiMeego::FbUiMeego() : FbPlatform::FbPlatformUi(nullptr), d_ptr(new FbUiMeegoPrivate)
{
    Q_D(FbUiMeego);
    qDebug() << "FbUiMeego";
    d->messages = EntryService::serve(this, d->bus, "FbUiMeego", Services);
}

/*!
 * Destroys the adapter with its message objects. The names stay with the
 * process.
 */
FbUiMeego::~FbUiMeego() = default;

}
