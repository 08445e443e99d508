#include "fbplatformui.h"

namespace FbPlatform {

/*!
 * \class FbPlatform::FbPlatformUi
 * \headerfile fbplatformui.h <FbPlatformUi>
 * \brief The views that other processes ask the Facebook client to open.
 *
 * Each signal relays one call that arrived on one of the library's entry
 * names on the session bus; the client connects them to its views. Obtained
 * from the factory; the library's adapter is FbMeego::FbUiMeego, which claims
 * the names when it is created.
 *
 * \code
 * FbPlatform::FbPlatformUi *ui = FbMeego::FbFactoryMeego::getInstance()->getUiAdapter();
 * QObject::connect(ui, &FbPlatform::FbPlatformUi::showMessageCompose, app, &App::compose);
 * QObject::connect(ui, &FbPlatform::FbPlatformUi::openView, app, &App::openView);
 * \endcode
 */

/*!
 * Constructs the interface part of an adapter, a child of \a parent.
 */
FbPlatformUi::FbPlatformUi(QObject *parent) : QObject(parent) {}

/*!
 * Destroys the adapter.
 */
// Out of line so that the virtual table and meta-object live in the library.
FbPlatformUi::~FbPlatformUi() = default;

/*!
 * \fn void FbPlatform::FbPlatformUi::showFeedItem(QString id)
 *
 * Emitted when another process asks to show the events-feed item \a id
 * ("com.brask.facebook.eventfeed", showItem).
 */

/*!
 * \fn void FbPlatform::FbPlatformUi::showProfile(QString id)
 *
 * Emitted when another process asks to show the profile \a id
 * ("com.brask.facebook.openprofilefb", openProfileFacebook).
 */

/*!
 * \fn void FbPlatform::FbPlatformUi::showMessageCompose(QString id)
 *
 * Emitted when another process asks to compose a message to \a id
 * ("com.brask.facebook.opencomposefb", openComposeMessage).
 */

/*!
 * \fn void FbPlatform::FbPlatformUi::openView(QString view, QString id)
 *
 * Emitted when another process asks to open the client's \a view for \a id
 * ("com.brask.facebook", openView), both passed on unchanged.
 */

}
