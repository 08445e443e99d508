#ifndef STANDINRIG_H
#define STANDINRIG_H

#include "calllog.h"
#include "rigdaemon.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariantList>

class Sandbox;

/*!
 * What every rig of a stand-in program does inside a running Sandbox: it
 * starts and ends the program, or lets the bus start it, and reads back the
 * calls it recorded under the sandbox root. A rig adds what its program is
 * for: the calls on its control object, its own records.
 */
class StandInRig
{
public:
    //! A call the daemon received.
    using Call = CallLog::Call;

    QString errorString() const;

    //! Starts the daemon now unless it runs, and waits until it owns its name.
    bool startDaemon();
    //! Ends the daemon (SIGTERM), however it was started, and waits until its name is free.
    bool stopDaemon();
    bool daemonRunning() const;
    //! Stops the running daemon (SIGSTOP): it keeps its name, and calls to it wait in vain until thawDaemon().
    bool freezeDaemon();
    //! Lets a frozen daemon go on; it answers what waited.
    void thawDaemon();

    //! The calls every daemon of the rig received, in order of arrival.
    QList<Call> calls() const;
    //! Waits until that list holds at least \a count calls.
    bool waitForCalls(int count, int timeoutMs = 5000) const;

    QString callLogPath() const;
    //! Where the output of a daemon started by startDaemon() goes; the bus keeps that of one it started.
    QString outputPath() const;

protected:
    //! The stand-in a rig runs.
    struct StandIn
    {
        const char *busName;
        //! Names its records under the sandbox root: NAME-calls.log, NAME-double.err.
        const char *name;
        QString program;
        //! The interface of its control object at /control, if it has one.
        const char *controlInterface = nullptr;
        QDBusConnection::BusType busType = QDBusConnection::SessionBus;
    };

    StandInRig(Sandbox *sandbox, const StandIn &standIn);
    ~StandInRig() = default;
    StandInRig(const StandInRig &) = delete;
    StandInRig &operator=(const StandInRig &) = delete;

    //! Lets the session bus start the daemon on the first call to its name. There is no way back.
    bool makeActivatable();
    //! Calls \a method on the running daemon's control object, never starting it; false and errorString() if it fails.
    bool control(const QString &method, const QVariantList &arguments);
    //! \a name under the sandbox root.
    QString path(const QString &name) const;

    QString error;

private:
    Sandbox *sandbox;
    StandIn standIn;
    RigDaemon daemon;
};

#endif
