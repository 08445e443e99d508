#ifndef MESSAGINGRIG_H
#define MESSAGINGRIG_H

#include "calllog.h"
#include "rigdaemon.h"

#include <QList>
#include <QString>

class Sandbox;

/*!
 * The far end of Helper::openChatApplication inside a running Sandbox:
 * messaging-double, owning com.brask.messaging on the session bus. It records
 * the showInbox calls under the sandbox root, where the rig reads them back.
 * Either the rig starts it, or makeActivatable() lets the bus start it on the
 * first call, as on the device.
 */
class MessagingRig
{
public:
    //! A call the daemon received.
    using Call = CallLog::Call;

    static const char BusName[];

    explicit MessagingRig(Sandbox *sandbox);

    QString errorString() const;
    //! Lets the bus start the daemon on the first call to its name. There is no way back.
    bool makeActivatable();

    //! Starts the daemon now unless it runs, and waits until it owns its name.
    bool startDaemon();
    //! Ends the daemon (SIGTERM), however it was started, and waits until its name is free.
    bool stopDaemon();
    bool daemonRunning() const;

    //! The calls every daemon of the rig received, in order of arrival.
    QList<Call> calls() const;
    //! Waits until that list holds at least \a count calls.
    bool waitForCalls(int count, int timeoutMs = 5000) const;
    //! showInbox(\a number, \a raise) as calls() reads it back (numbers come back from JSON as such).
    static Call showInbox(int number, bool raise);

    QString callLogPath() const;
    //! Where the output of a daemon started by startDaemon() goes; the bus keeps that of one it started.
    QString outputPath() const;

    static QString daemonProgram();

private:
    QString path(const QString &name) const;

    Sandbox *sandbox;
    RigDaemon daemon{QLatin1String(BusName)};
    QString error;
};

#endif
