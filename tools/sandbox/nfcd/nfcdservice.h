#ifndef NFCDSERVICE_H
#define NFCDSERVICE_H

#include "calllog.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QStringList>

/*!
 * Stands in for the platform NFC daemon's sharing service: each method of
 * its interface (dbus/com.brask.nfc.Sharing.xml, served by the adaptor
 * generated from it) records the call with its arguments in a CallLog and
 * answers, with an error where NfcdControl asked for one.
 */
class NfcdService : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit NfcdService(QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);
    //! Answers every later call of \a method with the D-Bus error \a errorName; an empty name answers normally again.
    void answerWithError(const QString &method, const QString &errorName);
    //! Holds back the answers to later calls of \a method (or stops holding them) until releaseAnswers().
    void holdAnswers(const QString &method, bool hold);
    //! Sends the answers held back, in the order of their calls.
    void releaseAnswers();

    // Called by the adaptor, only with the arguments the interface declares.
    void RegisterClient();
    void MultipleItemsToShare(uint transactionId);
    void Share(uint transactionId);
    void Share(uint transactionId, const QStringList &items);
    void NothingToShare(uint transactionId);
    void CancelSharing(uint transactionId);

Q_SIGNALS:
    // Relayed by the adaptor onto the bus.
    void PrepareToShare(uint transactionId);
    void SelectItemsToShare(uint transactionId);
    void ShareSelected(uint transactionId);
    void SharingCancelled(uint transactionId);

private:
    void handle(const QString &method, const QVariantList &args);

    struct HeldAnswer
    {
        QDBusConnection connection;
        QDBusMessage answer;
    };

    CallLog log;
    QMap<QString, QString> errors;
    QSet<QString> held;
    QList<HeldAnswer> heldAnswers;
};

/*!
 * The test's handle on the double, on an object path of its own so that the
 * sharing interface stays exactly as its file declares. Each emit… method
 * has the service send the signal before the call is answered.
 */
class NfcdControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.nfcdouble.Control")

public:
    static const char ObjectPath[];

    explicit NfcdControl(NfcdService *service);

public Q_SLOTS:
    void emitPrepareToShare(uint transactionId);
    void emitSelectItemsToShare(uint transactionId);
    void emitShareSelected(uint transactionId);
    void emitSharingCancelled(uint transactionId);
    void answerWithError(const QString &method, const QString &errorName);
    void holdAnswers(const QString &method, bool hold);
    void releaseAnswers();

private:
    NfcdService *service;
};

#endif
