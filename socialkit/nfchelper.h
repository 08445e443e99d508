#ifndef NFCHELPER_H
#define NFCHELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QString>

class NfcHelperPrivate;

/*!
 * Exchanges the users' ids between two phones that touch: each listens on
 * the NFC LLCP service of its kind (Facebook or Twitter), sends its own id
 * to the other's service of the same name, and reports the id it receives.
 * While active it also registers the application with the platform's NFC
 * sharing service.
 */
class SOCIALKIT_EXPORT NfcHelper : public QObject
{
    Q_OBJECT

public:
    //! The service whose ids are exchanged; it names the LLCP service.
    enum Type {
        TYPE_FACEBOOK = 1, //!< "urn:nfc:sn:facebook"
        TYPE_TWITTER = 2   //!< "urn:nfc:sn:twitter"
    };

    //! A helper that sends \a userId to peers of the same \a type.
    NfcHelper(const QString &userId, const NfcHelper::Type &type, QObject *parent = 0);
    ~NfcHelper() override;

    //! Starts detecting peers and listening for theirs; failures are logged. Nothing happens without NFC.
    void start();
    //! Stops detection and listening; start() may follow.
    void stop();

Q_SIGNALS:
    //! A peer's user id, once per datagram received.
    void userIdReceived(QString id);

private:
    NfcHelperPrivate *d;
};

#endif
