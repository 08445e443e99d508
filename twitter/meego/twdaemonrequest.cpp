#include "twdaemonrequest.h"

#include "chirpdeskinterface.h"

#include <QDBusConnection>
#include <QProcess>

ComBraskChirpdeskInterface *TwDaemonRequest::createProxy(QObject *parent)
{
    return new ComBraskChirpdeskInterface(QStringLiteral("com.brask.chirpdesk"), QStringLiteral("/chirpdesk"),
                                          QDBusConnection::sessionBus(), parent);
}

void TwDaemonRequest::startDaemon()
{
    QProcess::startDetached(startScript(), QStringList());
}

QString TwDaemonRequest::startScript()
{
    // A device runs the client's own script; tests and the sandbox put a stand-in in its place.
    const QString script = qEnvironmentVariable("TWLINK_DAEMON_START_SCRIPT");
    return script.isEmpty() ? QStringLiteral("/usr/bin/start_twitter_daemon.sh") : script;
}
