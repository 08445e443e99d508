/*
 * Public face of the daemon's sharing conversation: the four signals report steps of a
 * transaction, and the answering slots return false when no transaction is open or the daemon is
 * off the bus.
 */
#ifndef NFCSHARINGCLIENT_H
#define NFCSHARINGCLIENT_H

#include "socialkit_export.h"

#include <QList>
#include <QObject>
#include <QScopedPointer>
#include <QUrl>

class NfcSharingClientPrivate;

class SOCIALKIT_EXPORT NfcSharingClient : public QObject
{
    Q_OBJECT

public:
    explicit NfcSharingClient(QObject *parent = 0);
    ~NfcSharingClient() override;

Q_SIGNALS:
    void prepareToShare();
    void selectItemsToShare();
    void shareSelected();
    void sharingCancelled();

public Q_SLOTS:
    bool shareSelectedItems(QList<QUrl> items);
    bool preparedToShareMultipleItems();
    bool shareNothing();
    bool cancelSharing();
    bool registerClient();

private:
    Q_DISABLE_COPY(NfcSharingClient)
    Q_DECLARE_PRIVATE(NfcSharingClient)
    QScopedPointer<NfcSharingClientPrivate> const d_ptr;
};

#endif
