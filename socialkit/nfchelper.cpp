#include "nfchelper.h"

#include "nfchelper_p.h"

NfcHelper::NfcHelper(const QString &userId, const NfcHelper::Type &type, QObject *parent)
    : QObject(parent), d(new NfcHelperPrivate(this, userId, type))
{
    connect(d, SIGNAL(userIdReceived(QString)), this, SIGNAL(userIdReceived(QString)));
}

NfcHelper::~NfcHelper()
{
    delete d;
}

void NfcHelper::start()
{
    d->start();
}

void NfcHelper::stop()
{
    d->stop();
}
