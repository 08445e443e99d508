/*
 * Declares the NFC id-exchange helper; NfcHelperPrivate does the detection and the sockets, and
 * the ids it receives are relayed through userIdReceived.
 */
#ifndef NFCHELPER_H
#define NFCHELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>

class NfcHelperPrivate;

class SOCIALKIT_EXPORT NfcHelper : public QObject
{
    Q_OBJECT

public:
    // Any other value makes start() log a critical message and listen on nothing.
    enum Type {
        TYPE_FACEBOOK = 1, //!< "urn:nfc:sn:facebook"
        TYPE_TWITTER = 2   //!< "urn:nfc:sn:twitter"
    };

    NfcHelper(const QString &userId, const NfcHelper::Type &type, QObject *parent = 0);
    ~NfcHelper() override;

    void start();
    void stop();

Q_SIGNALS:
    void userIdReceived(QString id);

private:
    Q_DISABLE_COPY(NfcHelper)
    Q_DECLARE_PRIVATE(NfcHelper)
    QScopedPointer<NfcHelperPrivate> const d_ptr;
};

#endif
