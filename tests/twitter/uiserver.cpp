/*
 * Runs "socialctl twitter serve" as a child process for tests and calls its entry services on the
 * session bus through dbus-send. start() launches the server and reads its output up to the
 * "serving " line, keeping earlier lines in startupLines. linesFor() makes one call, follows it
 * with a marker call, and collects what the server printed before the marker's echo.
 * entryServices(), sampleArgs() and sampleSignal() share row numbers 0 to 6, so their entries must
 * stay in the same order.
 */
#include "uiserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

const QVector<EntryService> &entryServices()
{
    static const QVector<EntryService> services = {
        {"com.brask.twitter.eventfeed", "/EventFeedMessage", "showItem"},
        {"com.brask.twitter.openprofiletw", "/OpenProfileMessage", "openProfileTwitter"},
        {"com.brask.twitter.opencomposetw", "/OpenComposeMessage", "openComposeTwitter"},
        {"com.brask.twitter.openmsgtw", "/OpenMsg", "showMessage"},
        {"com.brask.twitter.openmsgstw", "/OpenMsgs", "showDirectMessages"},
        {"com.brask.twitter.openmentiontw", "/OpenMention", "showMention"},
        {"com.brask.twitter.openmentionstw", "/OpenMentions", "showMentions"},
    };
    return services;
}

QStringList sampleArgs(int row)
{
    // Row 3 (showMessage) takes a name and a message id, rows 4 and 6 (showDirectMessages,
    // showMentions) take nothing, and every other row takes one name.
    switch (row) {
    case 3:
        return {QStringLiteral("string:ann"), QStringLiteral("string:m-5")};
    case 4:
    case 6:
        return {};
    default:
        return {QStringLiteral("string:ann")};
    }
}

QString sampleSignal(int row)
{
    static const char *const lines[] = {
        "showFeedItem \"ann\"", "showProfile \"ann\"", "showCompose \"ann\"", "showMessage \"ann\" \"m-5\"",
        "showDirectMessages", "showMention \"ann\"", "showMentions"};
    // The row indexes this array directly, so it must be one of the seven rows of entryServices().
    return QLatin1String(lines[row]);
}

BusCall busCall(const EntryService &service, const QStringList &args, const QString &destination)
{
    QProcess process;
    process.start(QStringLiteral("dbus-send"),
                  QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=") + (destination.isEmpty() ? service.name : destination),
                              service.path, service.name + QLatin1Char('.') + service.method}
                      + args);
    BusCall result;
    // After 30 s without an exit, the default BusCall comes back: code -1 with empty output.
    if (!process.waitForFinished(30000))
        return result;
    // A crashed dbus-send reports -1, since its exit code means nothing then.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

UiServer::UiServer(bool verbose) : verbose(verbose) {}

UiServer::~UiServer()
{
    process.stop();
}

bool UiServer::start()
{
    QStringList args{QStringLiteral("twitter"), QStringLiteral("serve")};
    if (verbose) {
        // Merged channels put the adapter's log lines in the same stream as its signal lines, in
        // order; otherwise stderr is discarded so readLine() sees only signal lines.
        args.prepend(QStringLiteral("-v"));
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.start(QStringLiteral(SOCIALCTL), args);
    // The loop ends when readLine() gives a null string, either after its 10 s timeout or because
    // output stopped.
    for (QString line = readLine(); !line.isNull(); line = readLine()) {
        if (line.startsWith(QLatin1String("serving "))) {
            servingLine = line;
            return true;
        }
        startupLines << line;
    }
    // Whatever it said before it died (an abort message, say) shows in the failure.
    startupLines << QString::fromUtf8(process.readAll());
    return false;
}

QString UiServer::readLine(int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // waitForReadyRead() may deliver only part of a line, so the loop waits again with whatever
    // time is left, keeping the total wait within timeout.
    while (!process.canReadLine()) {
        const qint64 left = timeout - timer.elapsed();
        if (left <= 0 || !process.waitForReadyRead(int(left)))
            return QString();
    }
    QString line = QString::fromUtf8(process.readLine());
    // canReadLine() guaranteed a newline, so chop(1) removes exactly that character.
    line.chop(1);
    return line;
}

QStringList UiServer::linesFor(int entry, const QStringList &args, BusCall *reply, int marker)
{
    const BusCall result = busCall(entryServices().at(entry), args);
    if (reply)
        *reply = result;

    // The marker's call is answered after it has printed, and the server
    // handles calls in order: whatever the first call printed comes before.
    const QString tag = QStringLiteral("end-of-call");
    QStringList markerArgs{QStringLiteral("string:") + tag};
    QString markerLine = QStringLiteral("\"%1\"").arg(tag);
    // showMessage takes two strings, so the tag is sent twice and the expected line becomes
    // showMessage "end-of-call" "end-of-call"; any other marker is expected to print as
    // showMention, e.g. showMention "end-of-call" for the default row 5.
    if (entryServices().at(marker).method == QLatin1String("showMessage")) {
        markerArgs << markerArgs.first();
        markerLine = QStringLiteral("showMessage ") + markerLine + QLatin1Char(' ') + markerLine;
    } else {
        markerLine = QStringLiteral("showMention ") + markerLine;
    }
    busCall(entryServices().at(marker), markerArgs);

    QStringList lines;
    for (QString line = readLine(); line != markerLine; line = readLine()) {
        // If the marker line never arrives, a note naming it ends the list, so a comparison fails
        // and shows what was awaited.
        if (line.isNull()) {
            lines << QStringLiteral("(no marker line: %1)").arg(markerLine);
            break;
        }
        lines << line;
    }
    return lines;
}

int UiServer::startupCount(const QString &line) const
{
    return int(startupLines.count(line));
}

qint64 UiServer::pid() const
{
    return process.processId();
}

qint64 residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(status.readAll()));
    // Gives -1 both when the status file cannot be opened and when it has no VmRSS line.
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
