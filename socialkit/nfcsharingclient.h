#ifndef NFCSHARINGCLIENT_H
#define NFCSHARINGCLIENT_H

#include "socialkit_export.h"

#include <QList>
#include <QObject>
#include <QUrl>

class NfcSharingClientPrivate;

/*!
 * The application's side of the platform NFC daemon's sharing conversation
 * ("com.brask.nfc" on the system bus). When the user touches another device
 * the daemon asks, under a transaction id, what to share; the client keeps
 * that id and answers with it. Without an open transaction every answer is
 * refused. The client registers again whenever the daemon comes back on
 * the bus.
 */
class SOCIALKIT_EXPORT NfcSharingClient : public QObject
{
    Q_OBJECT

public:
    //! Creates the client; nothing is sent before registerClient().
    explicit NfcSharingClient(QObject *parent = 0);
    ~NfcSharingClient() override;

Q_SIGNALS:
    //! The daemon opened a transaction: get ready to share.
    void prepareToShare();
    //! The daemon asks which items to share in the current transaction.
    void selectItemsToShare();
    //! The user chose to share in the current transaction.
    void shareSelected();
    //! The daemon cancelled the current transaction.
    void sharingCancelled();

public Q_SLOTS:
    //! Answers "Share" with \a items (only the id when empty) and ends the transaction; true on success.
    bool shareSelectedItems(QList<QUrl> items);
    //! Tells the daemon that several items will be shared; true on success.
    bool preparedToShareMultipleItems();
    //! Answers "NothingToShare" and ends the transaction; true on success.
    bool shareNothing();
    //! Asks the daemon to cancel the transaction; true on success.
    bool cancelSharing();
    //! Registers with the daemon; true once registered, false while it is not on the bus.
    bool registerClient();

private:
    NfcSharingClientPrivate *d;
};

#endif
