#include "nfchelper.h"

#include "nfchelper_p.h"

/*!
 * \class NfcHelper
 * \headerfile nfchelper.h <NfcHelper>
 * \brief Exchanges the users' ids between two phones that touch.
 *
 * Each phone listens on the NFC LLCP service of its kind (Facebook or
 * Twitter), sends its own user's id to the other's service of the same name
 * when the other comes in range, and reports the id it receives. While
 * active the helper also registers the application with the platform's NFC
 * sharing service (see NfcSharingClient). A received id is at most 256
 * Latin-1 characters and ends at the first zero byte.
 *
 * \code
 * NfcHelper nfc(userId, NfcHelper::TYPE_TWITTER);
 * QObject::connect(&nfc, &NfcHelper::userIdReceived, [](const QString &id) { follow(id); });
 * nfc.start();
 * \endcode
 */

/*!
 * \enum NfcHelper::Type
 * The service whose ids are exchanged; it names the LLCP service.
 */

/*!
 * Constructs a helper, a child of \a parent, that sends \a userId to peers of
 * the same \a type. Nothing is detected before start().
 */
NfcHelper::NfcHelper(const QString &userId, const NfcHelper::Type &type, QObject *parent)
    : QObject(parent), d_ptr(new NfcHelperPrivate(this, userId, type))
{
    Q_D(NfcHelper);
    connect(d, SIGNAL(userIdReceived(QString)), this, SIGNAL(userIdReceived(QString)));
}

/*!
 * Destroys the helper; it stops listening. Our id on its way to a peer is
 * sent first, waiting a second at most, so that an application may end as
 * soon as it has the peer's id.
 */
NfcHelper::~NfcHelper() = default;

/*!
 * Starts detecting peers and listening for theirs; failures are logged.
 * Nothing happens where NFC is not available.
 */
void NfcHelper::start()
{
    Q_D(NfcHelper);
    d->start();
}

/*!
 * Stops detecting peers and listening; start() may follow.
 */
void NfcHelper::stop()
{
    Q_D(NfcHelper);
    d->stop();
}

/*!
 * \fn void NfcHelper::userIdReceived(QString id)
 *
 * Emitted with a peer's user \a id, once per datagram received.
 */
