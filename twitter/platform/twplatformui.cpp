#include "twplatformui.h"

namespace TwPlatform {

/*!
 * \class TwPlatform::TwPlatformUi
 * \headerfile twplatformui.h <TwPlatformUi>
 * \brief The views that other processes ask the Twitter client to open.
 *
 * Each signal relays one call that arrived on one of the library's entry
 * names on the session bus; the client connects them to its views. Obtained
 * from the factory, which owns it; the library's adapter is
 * TwMeego::TwUiMeego, which claims the names when it is created.
 *
 * \code
 * TwPlatform::TwPlatformUi *ui = TwMeego::TwFactoryMeego::getInstance()->getUiAdapter();
 * QObject::connect(ui, &TwPlatform::TwPlatformUi::showFeedItem, app, &App::openItem);
 * QObject::connect(ui, &TwPlatform::TwPlatformUi::showMessage, app, &App::openMessage);
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 */
TwPlatformUi::TwPlatformUi(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter. Only its factory deletes it.
 */
// Out of line so that the virtual table and meta-object live in the library.
TwPlatformUi::~TwPlatformUi() = default;

/*!
 * \fn void TwPlatform::TwPlatformUi::showFeedItem(QString id)
 *
 * Emitted when another process asks to show the events-feed item \a id
 * ("com.brask.twitter.eventfeed", showItem).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showProfile(QString id)
 *
 * Emitted when another process asks to show the profile of the user whose
 * screen name is \a id ("com.brask.twitter.openprofiletw", openProfileTwitter).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showCompose(QString id)
 *
 * Emitted when another process asks to compose a tweet to the user whose
 * screen name is \a id ("com.brask.twitter.opencomposetw", openComposeTwitter).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showDirectMessages()
 *
 * Emitted when another process asks to show the direct messages
 * ("com.brask.twitter.openmsgstw", showDirectMessages).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showMessage(QString screenName, QString id)
 *
 * Emitted when another process asks to show the direct message \a id from
 * \a screenName ("com.brask.twitter.openmsgtw", showMessage).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showMentions()
 *
 * Emitted when another process asks to show the mentions
 * ("com.brask.twitter.openmentionstw", showMentions).
 */

/*!
 * \fn void TwPlatform::TwPlatformUi::showMention(QString id)
 *
 * Emitted when another process asks to show the mention \a id
 * ("com.brask.twitter.openmentiontw", showMention).
 */

}
