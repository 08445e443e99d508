#ifndef NFCDRIG_H
#define NFCDRIG_H

#include "calllog.h"
#include "rigdaemon.h"

#include <QList>
#include <QString>

class Sandbox;

/*!
 * The far end of the NFC sharing conversation, inside a running Sandbox:
 * nfcd-double, owning com.brask.nfc on the sandbox's system bus. It records
 * the calls under the sandbox root, where the rig reads them back; it sends
 * the daemon's signals and answers a method with an error when the rig asks.
 * On the device the daemon runs from boot; here it runs from startDaemon()
 * until stopDaemon(), and may be started again.
 */
class NfcdRig
{
public:
    using Call = CallLog::Call;

    static const char BusName[];

    explicit NfcdRig(Sandbox *sandbox);

    QString errorString() const;

    //! Starts the daemon now unless it runs, and waits until it owns its name.
    bool startDaemon();
    //! Ends the daemon (SIGTERM), however it was started, and waits until its name is free.
    bool stopDaemon();
    bool daemonRunning() const;

    //! The calls every daemon of the rig received, in order of arrival.
    QList<Call> calls() const;
    //! Waits until that list holds at least \a count calls.
    bool waitForCalls(int count, int timeoutMs = 5000) const;

    /*!
     * Has the running daemon send \a signal ("PrepareToShare", "SelectItemsToShare",
     * "ShareSelected" or "SharingCancelled") with \a transactionId, and waits until it has.
     */
    bool emitSignal(const QString &signal, uint transactionId);
    //! Has the daemon answer every later call of \a method with \a errorName; an empty name ends that.
    bool answerWithError(const QString &method, const QString &errorName);

    QString callLogPath() const;
    QString outputPath() const;

    static QString daemonProgram();

private:
    QString path(const QString &name) const;
    bool control(const QString &method, const QVariantList &arguments);

    Sandbox *sandbox;
    RigDaemon daemon{QLatin1String(BusName), QDBusConnection::SystemBus};
    QString error;
};

#endif
