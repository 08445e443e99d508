#include "positioninghandler.h"
#include "positioninghandler_p.h"

#include <QDBusConnection>

namespace {

const QString ClientPath = QStringLiteral("/com/brask/positioningd/client");
const QString ClientInterface = QStringLiteral("com.brask.positioningd.client");

}

namespace TwMeego {

/*!
 * \class TwMeego::PositioningHandler
 * \headerfile positioninghandler.h <PositioningHandler>
 * \brief Tells the application that the user rejected the positioning
 * service's terms.
 *
 * The handler turns the positioning service's "termsRejected" signal on the
 * session bus (interface "com.brask.positioningd.client" at
 * "/com/brask/positioningd/client", from any sender, whatever its arguments)
 * into the Qt signal termsRejected(), once per bus signal, from its
 * construction on. Each handler reports every bus signal.
 *
 * \code
 * auto *positioning = new TwMeego::PositioningHandler(this);
 * connect(positioning, &TwMeego::PositioningHandler::termsRejected, this, &Composer::dropLocation);
 * \endcode
 */

/*!
 * Constructs a handler, a child of \a parent, listening on the session bus
 * from now on.
 */
PositioningHandler::PositioningHandler(QObject *parent) : QObject(parent), d_ptr(new PositioningHandlerPrivate)
{
    // No service name: the signal is taken from any sender.
    QDBusConnection::sessionBus().connect(QString(), ClientPath, ClientInterface, QStringLiteral("termsRejected"),
                                          this, SLOT(onTermsRejected()));
}

/*!
 * Destroys the handler; it stops listening.
 */
PositioningHandler::~PositioningHandler() = default;

/*!
 * Emits termsRejected(). The bus signal arrives here; calling it has the same
 * effect.
 */
void PositioningHandler::onTermsRejected()
{
    Q_EMIT termsRejected();
}

/*!
 * \fn void TwMeego::PositioningHandler::termsRejected()
 *
 * Emitted once for each "termsRejected" signal of the positioning service.
 */

}
