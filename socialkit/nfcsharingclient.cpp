#include "nfcsharingclient.h"

#include "nfcsharingclient_p.h"

NfcSharingClient::NfcSharingClient(QObject *parent)
    : QObject(parent), d(new NfcSharingClientPrivate(this))
{
}

// The private object is our child and goes with us.
NfcSharingClient::~NfcSharingClient() = default;

bool NfcSharingClient::shareSelectedItems(QList<QUrl> items)
{
    return d->call(QStringLiteral("Share"), items);
}

bool NfcSharingClient::preparedToShareMultipleItems()
{
    return d->call(QStringLiteral("MultipleItemsToShare"));
}

bool NfcSharingClient::shareNothing()
{
    return d->call(QStringLiteral("NothingToShare"));
}

bool NfcSharingClient::cancelSharing()
{
    return d->call(QStringLiteral("CancelSharing"));
}

bool NfcSharingClient::registerClient()
{
    return d->registerClient(QLatin1String(NfcSharingClientPrivate::ServiceName));
}
