#ifndef CHIRPDESKRIG_H
#define CHIRPDESKRIG_H

#include "standinrig.h"

#include <QStringList>

class Sandbox;

/*!
 * The far end of the Twitter library's feed and notification requests, inside
 * a running Sandbox: a stand-in for the Twitter client's daemon
 * (chirpdesk-double, com.brask.chirpdesk on the session bus) and one for its
 * start script. start() points TWLINK_DAEMON_START_SCRIPT at the script, so
 * the library (and every process started afterwards) runs it; the daemon and
 * the script keep their records under the sandbox root, where the rig reads
 * them back; outputPath() has the script's output too.
 */
class ChirpdeskRig : public StandInRig
{
public:
    //! Who starts the daemon when a request finds it not running.
    enum class Launch {
        //! The session bus, on the first call to it, as on the device: the bus holds the call and
        //! hands it over once the daemon owns its name, if the caller is still connected then (a
        //! process that exits right after sending loses it). The script only records its run.
        Bus,
        //! The script, in the background: a call sent before the daemon owns its name is lost.
        Script,
    };

    static const char BusName[];

    explicit ChirpdeskRig(Sandbox *sandbox);

    //! Sets the environment for the library and the script; false and errorString() on failure.
    bool start(Launch launch = Launch::Bus);
    //! Lets the bus start the daemon from now on; start(Launch::Bus) does it. There is no way back.
    using StandInRig::makeActivatable;

    /*!
     * One entry per run of the start script, in order: what it found ("started"
     * when it started the daemon, "running", or "activatable" when it left that
     * to the bus), then the arguments it got, separated by tabs.
     */
    QStringList scriptRuns() const;
    int scriptStarts() const;
    //! The script runs detached from whoever starts it: wait for its record.
    bool waitForScriptStarts(int count, int timeoutMs = 5000) const;

    QString startsLogPath() const;

    static QString daemonProgram();
    static QString scriptPath();
};

#endif
