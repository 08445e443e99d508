/*
 * Test helpers for running "socialctl facebook serve" and calling its D-Bus entries. A fixed table
 * maps each bus name, path and method to the signal line the server prints, and gdbusCall and
 * dbusSend build client command lines from it, which runPeer runs to completion. FbUiServer sends
 * the server's output to a file that readLine tails from a saved offset. start consumes lines up
 * to "serving", relayLines collects relay lines up to the echo of a tagged call, and stop ends the
 * server with SIGTERM.
 */
#include "fbuiserver.h"

#include "sandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

const QVector<FbEntry> &fbEntries()
{
    // Order matters: callers index this table by row, and row 3 (openView) takes two arguments
    // where the others take one.
    static const QVector<FbEntry> entries = {
        {"com.brask.facebook.eventfeed", "/EventFeedMessage", "showItem", "showFeedItem"},
        {"com.brask.facebook.openprofilefb", "/OpenProfileMessage", "openProfileFacebook", "showProfile"},
        {"com.brask.facebook.opencomposefb", "/OpenComposeMessage", "openComposeMessage", "showMessageCompose"},
        {"com.brask.facebook", "/OpenView", "openView", "openView"},
    };
    return entries;
}

QStringList sampleArgs(int row)
{
    // Row 3 is openView, which gets "v" and "i". For example, sampleLine(3) gives `openView "v"
    // "i"`, and sampleLine(0) gives `showFeedItem "i"`.
    return row == 3 ? QStringList{QStringLiteral("v"), QStringLiteral("i")} : QStringList{QStringLiteral("i")};
}

QString sampleLine(int row)
{
    return fbEntries().at(row).signal + (row == 3 ? QStringLiteral(" \"v\" \"i\"") : QStringLiteral(" \"i\""));
}

bool isRelayLine(const QString &line)
{
    // A relay line is one of the named signals followed by a space and a quote, or exactly
    // "cacheCleared"; verbose debug lines match neither.
    static const QRegularExpression relay(
        QStringLiteral("^(showFeedItem|showProfile|showMessageCompose|openView|syncedFromNetwork) \"|^cacheCleared$"));
    return relay.match(line).hasMatch();
}

PeerReply runPeer(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    PeerReply reply;
    // On a 30 s timeout the reply keeps code -1 and empty output. A crash also yields -1 rather
    // than an exit code.
    if (!process.waitForFinished(30000))
        return reply;
    reply.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    reply.out = QString::fromUtf8(process.readAllStandardOutput());
    reply.err = QString::fromUtf8(process.readAllStandardError());
    return reply;
}

PeerReply gdbusCall(const FbEntry &entry, const QStringList &args, const QString &destination)
{
    // A non-empty destination sends the entry's path and method to another bus name.
    return runPeer(QStringLiteral("gdbus"),
                   QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                               destination.isEmpty() ? entry.name : destination, QStringLiteral("--object-path"),
                               entry.path, QStringLiteral("--method"), entry.name + QLatin1Char('.') + entry.method}
                       + args);
}

PeerReply dbusSend(const FbEntry &entry, const QStringList &args, const QString &member)
{
    return runPeer(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=") + entry.name, entry.path,
                               entry.name + QLatin1Char('.') + (member.isEmpty() ? entry.method : member)}
                       + args);
}

FbUiServer::FbUiServer(bool verbose) : verbose(verbose)
{
    // The counter gives each server in the test process its own file, such as fbserve-1.out and
    // then fbserve-2.out.
    static int servers = 0;
    outputPath = Sandbox::instance()->rootPath() + QStringLiteral("/fbserve-%1.out").arg(++servers);
}

QString FbUiServer::output() const
{
    return outputPath;
}

FbUiServer::~FbUiServer()
{
    process.stop();
}

bool FbUiServer::start()
{
    QStringList args{QStringLiteral("facebook"), QStringLiteral("serve")};
    if (verbose) {
        args.prepend(QStringLiteral("-v"));
        // Merged channels put debug lines into the output file in order with the relay lines; when
        // quiet, stderr is discarded.
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Truncating keeps the file in step with readPosition, which starts at 0.
    process.setStandardOutputFile(outputPath, QIODevice::Truncate);
    process.start(QStringLiteral(SOCIALCTL), args);
    if (!process.waitForStarted(10000))
        return false;
    for (QString line = readLine(); !line.isNull(); line = readLine()) {
        if (line.startsWith(QLatin1String("serving "))) {
            servingLine = line;
            return true;
        }
        startupLines << line;
    }
    // Whatever it said before it died (an abort message, say) shows in the failure.
    QFile file(outputPath);
    // After a timeout or an early exit, any unread and possibly partial text from readPosition
    // onward is added so the failure shows it.
    if (file.open(QIODevice::ReadOnly) && file.seek(readPosition))
        startupLines << QString::fromUtf8(file.readAll());
    return false;
}

QString FbUiServer::readLine(int timeout)
{
    QDeadlineTimer deadline(timeout);
    QFile file(outputPath);
    for (;;) {
        // The file may not exist yet, so opening is retried. Each pass seeks back to readPosition,
        // because a partial read moves the file position, and only a complete line advances
        // readPosition.
        if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
            file.seek(readPosition);
            const QByteArray line = file.readLine();
            // A line is complete once its newline is written.
            if (line.endsWith('\n')) {
                readPosition += line.size();
                return QString::fromUtf8(line.chopped(1));
            }
        }
        if (deadline.hasExpired())
            return QString();
        // Polls every 10 ms until the deadline.
        QThread::msleep(10);
    }
}

QStringList FbUiServer::relayLines(int marker)
{
    const FbEntry &entry = fbEntries().at(marker);
    // Tags are numbered per server, so the echo of an earlier marker cannot end this wait.
    const QString tag = QStringLiteral("end-of-call-%1").arg(++markers);
    QStringList args{tag};
    // openView takes two arguments, so the tag is sent twice and the expected line repeats it.
    if (entry.method == QLatin1String("openView"))
        args << tag;
    QStringList lines;
    const PeerReply reply = gdbusCall(entry, args);
    if (reply.code != 0)
        return {QStringLiteral("(the marker call failed: %1)").arg(reply.err.trimmed())};
    QString markerLine = entry.signal + QStringLiteral(" \"%1\"").arg(tag);
    if (args.size() == 2)
        markerLine += QStringLiteral(" \"%1\"").arg(tag);
    // Non-relay lines before the marker are skipped. A timeout returns what was collected, plus a
    // note naming the missing line.
    for (QString line = readLine(); line != markerLine; line = readLine()) {
        if (line.isNull())
            return lines << QStringLiteral("(no marker line: %1)").arg(markerLine);
        if (isRelayLine(line))
            lines << line;
    }
    return lines;
}

bool FbUiServer::stop()
{
    if (process.state() != QProcess::Running)
        return false;
    ::kill(pid_t(process.processId()), SIGTERM);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

qint64 FbUiServer::pid() const
{
    return process.processId();
}
