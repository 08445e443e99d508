#ifndef TWDAEMONREQUEST_H
#define TWDAEMONREQUEST_H

#include <QString>

class ComBraskChirpdeskInterface;
class QObject;

/*!
 * What every request to the Twitter client daemon shares: the daemon's
 * endpoint, and the start script that is run before each request, whether the
 * daemon runs or not. The request itself is sent without waiting for a reply.
 */
class TwDaemonRequest
{
public:
    //! A proxy of the daemon on the session bus, owned by \a parent.
    static ComBraskChirpdeskInterface *createProxy(QObject *parent);

    //! Starts the daemon's start script, detached; its outcome is not examined.
    static void startDaemon();

    //! "/usr/bin/start_twitter_daemon.sh", or TWLINK_DAEMON_START_SCRIPT when set.
    static QString startScript();
};

#endif
