#include "nfcsharingclient.h"

#include "nfcsharingclient_p.h"

/*!
 * \class NfcSharingClient
 * \headerfile nfcsharingclient.h <NfcSharingClient>
 * \brief The application's side of the platform NFC daemon's sharing
 * conversation.
 *
 * The client talks to "com.brask.nfc" on the system bus. When the user
 * touches another device the daemon asks, under a transaction id, what to
 * share; the client keeps that id and answers with it. Without an open
 * transaction every answer is refused. The client registers again whenever
 * the daemon comes back on the bus.
 *
 * An answer waits at most a second for the daemon's reply and fails without
 * one; the registration does not wait for it at all. So a daemon that owns
 * its name but does not answer never holds the application up for longer.
 *
 * \code
 * auto *sharing = new NfcSharingClient(this);
 * connect(sharing, &NfcSharingClient::selectItemsToShare, this, [sharing] {
 *     sharing->shareSelectedItems({QUrl("http://twitter.com/user")});
 * });
 * sharing->registerClient();
 * \endcode
 */

/*!
 * Constructs a client, a child of \a parent; nothing is sent before
 * registerClient().
 */
NfcSharingClient::NfcSharingClient(QObject *parent)
    : QObject(parent), d_ptr(new NfcSharingClientPrivate(this))
{
}

/*!
 * Destroys the client.
 */
NfcSharingClient::~NfcSharingClient() = default;

/*!
 * Answers "Share" with \a items (only the transaction id when empty) and ends
 * the transaction; returns true on success.
 */
bool NfcSharingClient::shareSelectedItems(QList<QUrl> items)
{
    Q_D(NfcSharingClient);
    return d->call(QStringLiteral("Share"), items);
}

/*!
 * Tells the daemon that several items will be shared; returns true on
 * success.
 */
bool NfcSharingClient::preparedToShareMultipleItems()
{
    Q_D(NfcSharingClient);
    return d->call(QStringLiteral("MultipleItemsToShare"));
}

/*!
 * Answers "NothingToShare" and ends the transaction; returns true on success.
 */
bool NfcSharingClient::shareNothing()
{
    Q_D(NfcSharingClient);
    return d->call(QStringLiteral("NothingToShare"));
}

/*!
 * Asks the daemon to cancel the transaction; returns true on success.
 */
bool NfcSharingClient::cancelSharing()
{
    Q_D(NfcSharingClient);
    return d->call(QStringLiteral("CancelSharing"));
}

/*!
 * Registers with the daemon; returns true once registered, false while the
 * daemon is not on the bus. The daemon's reply is not awaited: a refusal is
 * logged when it comes.
 */
bool NfcSharingClient::registerClient()
{
    Q_D(NfcSharingClient);
    return d->registerClient(QLatin1String(NfcSharingClientPrivate::ServiceName));
}

/*!
 * \fn void NfcSharingClient::prepareToShare()
 *
 * Emitted when the daemon opened a transaction: get ready to share.
 */

/*!
 * \fn void NfcSharingClient::selectItemsToShare()
 *
 * Emitted when the daemon asks which items to share in the current
 * transaction.
 */

/*!
 * \fn void NfcSharingClient::shareSelected()
 *
 * Emitted when the user chose to share in the current transaction.
 */

/*!
 * \fn void NfcSharingClient::sharingCancelled()
 *
 * Emitted when the daemon cancelled the current transaction.
 */
