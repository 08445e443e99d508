/*
 * Runs the entry library's command in serve mode under SOCIALCTL, with its stdout going to a
 * numbered file in the sandbox, and lets tests read that file line by line from a remembered
 * offset. launch starts the process, and waitForServing consumes lines up to the one starting
 * "serving ". linesUntilMarker makes a D-Bus call with a unique tag and returns the lines logged
 * before that call's own lines. skipLines jumps past every complete line written so far.
 * readPosition is shared by readLine, skipLines and waitForServing, so each line is consumed once.
 * gdbusCall and dbusSend build command lines that call an entry's method from outside.
 */
#include "entryserver.h"

#include "entrytable.h"
#include "filetail.h"
#include "sandbox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>

EntryServer::EntryServer(bool verbose, const QStringList &options) : verbose(verbose), options(options)
{
    // Counts across every server in the process, giving serve-1.out, serve-2.out and so on.
    static int servers = 0;
    outputPath = Sandbox::instance()->rootPath() + QStringLiteral("/serve-%1.out").arg(++servers);
}

EntryServer::~EntryServer()
{
    process.stop();
}

bool EntryServer::launch()
{
    QStringList args = QStringList{entryLibrary().command, QStringLiteral("serve")} + options;
    // In verbose mode stderr is merged into the same output file and -v goes before the command.
    if (verbose) {
        args.prepend(QStringLiteral("-v"));
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        // Kept apart from the output, which the tests count line by line; read when something fails.
        process.setStandardErrorFile(outputPath + QStringLiteral(".err"), QIODevice::Truncate);
    }
    // Truncated so lines from an earlier server with the same path cannot be counted.
    process.setStandardOutputFile(outputPath, QIODevice::Truncate);
    process.start(QStringLiteral(SOCIALCTL), args);
    return process.waitForStarted(10000);
}

bool EntryServer::waitForServing()
{
    // Lines before the serving line are kept for failure messages; a null line means the process
    // ended or the wait ran out.
    for (QString line = readLine(); !line.isNull(); line = readLine()) {
        if (line.startsWith(QLatin1String("serving "))) {
            servingLine = line;
            return true;
        }
        startupLines << line;
    }
    // Whatever it said before it died (an abort message, say) shows in the failure.
    QFile file(outputPath);
    // Appends the unread rest, including a last line that never got its newline.
    if (file.open(QIODevice::ReadOnly) && file.seek(readPosition))
        startupLines << QString::fromUtf8(file.readAll());
    return false;
}

QString EntryServer::readLine(int timeout)
{
    QDeadlineTimer deadline(timeout);
    QFile file(outputPath);
    for (;;) {
        // Asked before the read: whatever it wrote before it ended is in the file by then.
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(0);
        // The file is opened once it exists and reused afterwards.
        if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
            // Seeking every pass re-reads a partial line from its start once more of it has been
            // written.
            file.seek(readPosition);
            const QByteArray line = file.readLine();
            // A line is complete once its newline is written.
            if (line.endsWith('\n')) {
                // Example: "serving x\n" moves the offset by 10 bytes and returns "serving x"
                // without the newline.
                readPosition += line.size();
                return QString::fromUtf8(line.chopped(1));
            }
        }
        // A null string tells the caller the process has ended or the deadline passed.
        if (ended || deadline.hasExpired())
            return QString();
        // Polls every 10 ms.
        QThread::msleep(10);
    }
}

// Counts newlines from readPosition to the end of the file, reading 1 MiB at a time; an unopenable
// file counts 0.
int EntryServer::skipLines()
{
    QFile file(outputPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(readPosition))
        return 0;
    int lines = 0;
    qint64 complete = readPosition;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        for (int i = 0; i < chunk.size(); ++i) {
            if (chunk.at(i) == '\n') {
                ++lines;
                // After the read, pos() is the chunk's end, so pos - size + i + 1 is the byte just
                // after this newline.
                complete = file.pos() - chunk.size() + i + 1;
            }
        }
    }
    // The offset stops after the last newline, so a partial trailing line is left for readLine.
    readPosition = complete;
    return lines;
}

QStringList EntryServer::linesUntilMarker(int marker)
{
    const EntryRow &row = entryLibrary().rows.at(marker);
    // A tag unique to this server, e.g. end-of-call-1, so the marker's lines cannot match earlier
    // ones.
    const QString tag = QStringLiteral("end-of-call-%1").arg(++markers);
    QStringList args;
    // Every parameter of the marker method gets the tag.
    for (int i = 0; i < row.params.size(); ++i)
        args << tag;
    const ProgramRun reply = gdbusCall(row, args);
    if (reply.code != 0)
        return {QStringLiteral("(the marker call failed: %1)").arg(reply.err.trimmed())};

    // The lines the marker call is expected to produce; the last one is the relay line that ends
    // the read.
    QStringList markerLines = row.callLines(args);
    const QString relay = markerLines.takeLast();
    QStringList lines;
    for (QString line = readLine(); line != relay; line = readLine()) {
        if (line.isNull())
            return lines << QStringLiteral("(no marker line: %1)").arg(relay);
        lines << line;
    }
    // The marker's log line came right before its relay line.
    if (lines.mid(lines.size() - markerLines.size()) != markerLines)
        return lines << QStringLiteral("(not the marker's log: %1)").arg(markerLines.join(QLatin1Char('\n')));
    // Drops the marker's own lines, keeping only what was logged before the call.
    return lines.mid(0, lines.size() - markerLines.size());
}

bool EntryServer::stop()
{
    if (process.state() != QProcess::Running)
        return false;
    ::kill(pid_t(process.processId()), SIGTERM);
    // True only for a normal exit with code 0 within 10 s after SIGTERM.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

QString EntryServer::errorOutput(int size) const
{
    return FileTail::read(outputPath + QStringLiteral(".err"), size);
}

qint64 EntryServer::pid() const
{
    return process.processId();
}

ProgramRun gdbusCall(const EntryRow &row, const QStringList &args, const QString &destination)
{
    // The destination defaults to the row's name; the method is addressed as name.method.
    return ProgramRun::of(QStringLiteral("gdbus"),
                          QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                      destination.isEmpty() ? row.name : destination, QStringLiteral("--object-path"),
                                      row.path, QStringLiteral("--method"), row.name + QLatin1Char('.') + row.method}
                              + args);
}

ProgramRun dbusSend(const EntryRow &row, const QStringList &args, const QString &member, const QString &path)
{
    // The member and the object path default to the row's method and path when left empty.
    return ProgramRun::of(QStringLiteral("dbus-send"),
                          QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                      QStringLiteral("--dest=") + row.name, path.isEmpty() ? row.path : path,
                                      row.name + QLatin1Char('.') + (member.isEmpty() ? row.method : member)}
                              + args);
}

// Keeps the unique names (those starting with ':') whose owner has the given pid, asking the bus
// once per name.
QStringList uniqueNamesOf(qint64 pid)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QStringList names;
    for (const QString &name : bus->registeredServiceNames().value())
        if (name.startsWith(QLatin1Char(':')) && bus->servicePid(name).value() == pid)
            names << name;
    return names;
}
