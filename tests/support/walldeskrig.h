#ifndef WALLDESKRIG_H
#define WALLDESKRIG_H

#include "calllog.h"
#include "rigdaemon.h"

#include <QList>
#include <QString>

class Sandbox;

/*!
 * The far end of the Facebook library's requests to the Facebook client
 * application, inside a running Sandbox: walldesk-double, owning
 * com.brask.walldesk on the session bus. It records the calls under the
 * sandbox root, where the rig reads them back, and sends the application's
 * signals when the rig asks, as the application does when a sync ends or its
 * cache is cleared. The library starts nothing before it calls: on the device
 * the bus starts the application, and makeActivatable() makes it so here.
 */
class WalldeskRig
{
public:
    //! A call the daemon received.
    using Call = CallLog::Call;

    static const char BusName[];
    static const char ObjectPath[];

    explicit WalldeskRig(Sandbox *sandbox);

    QString errorString() const;
    /*!
     * Lets the bus start the daemon on the first call to its name: the bus holds the call and hands
     * it over once the daemon owns the name, if the caller is still connected then. There is no way back.
     */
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

    /*!
     * Has the running daemon send syncDone(\a err) on com.brask.walldesk at /walldesk, and
     * waits until it has. Neither starts the daemon: false and errorString() if it does not run.
     */
    bool emitSyncDone(const QString &err);
    //! Has the running daemon send cacheCleared(), as emitSyncDone() does.
    bool emitCacheCleared();

    QString callLogPath() const;
    //! Where the output of a daemon started by startDaemon() goes; the bus keeps that of one it started.
    QString outputPath() const;

    static QString daemonProgram();

private:
    QString path(const QString &name) const;
    bool control(const QString &method, const QVariantList &arguments);

    Sandbox *sandbox;
    RigDaemon daemon{QLatin1String(BusName)};
    QString error;
};

#endif
