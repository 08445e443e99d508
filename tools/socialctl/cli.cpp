/*
 * Provides the helpers that socialctl's commands share. They parse help flags, booleans, a --count
 * option and KEY=VALUE settings, and they print values in quoted, masked or on/off form. SIGINT
 * and SIGTERM go through a pipe into the Qt event loop, so a command sitting in
 * QCoreApplication::exec() ends with exit code Ok. Session-bus helpers wait for a bus-activated
 * receiver and report which names this process owns. EventLines writes event lines to standard
 * output and can end the event loop after a set number of them.
 */
#include "cli.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Self-pipe: the signal handler writes to index 1 and a QSocketNotifier in the event loop watches
// index 0; -1 means quitOnTerminationSignals has not created it yet.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}

bool Cli::wantsHelp(const QStringList &args)
{
    // Only the first argument is tested for the word help, so "help" appearing later, for example
    // as a value, is not a request for help.
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))
           || args.value(0) == QLatin1String("help");
}

int Cli::usageError(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("socialctl: ") + message), stderr);
    return Usage;
}

bool Cli::parseBool(const QString &text, bool *ok)
{
    // Lower-casing first makes "YES", "On" and "TRUE" valid; any other text leaves *ok false and
    // returns false.
    const QString value = text.toLower();
    *ok = true;
    if (value == QLatin1String("true") || value == QLatin1String("on") || value == QLatin1String("yes")
        || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("off") || value == QLatin1String("no")
        || value == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

bool Cli::takeCount(QStringList *args, int *count)
{
    const int at = int(args->indexOf(QStringLiteral("--count")));
    if (at < 0)
        return true;
    bool ok = false;
    // When --count is the last argument, value() gives an empty string, toInt fails and the call
    // reports an error.
    const int value = args->value(at + 1).toInt(&ok);
    // Zero and negative counts are refused, and args is then left unchanged.
    if (!ok || value <= 0)
        return false;
    *count = value;
    // Removes the option and its number, e.g. [a, --count, 3, b] becomes [a, b]; qMin keeps the
    // end of the range inside the list.
    args->erase(args->begin() + at, args->begin() + qMin(at + 2, int(args->size())));
    return true;
}

bool Cli::parseAssignments(const QStringList &assignments, QMap<QString, bool> *settings, QString *bad)
{
    for (const QString &assignment : assignments) {
        bool ok = false;
        // section(..., 1) takes everything after the first '=', so "k=a=b" tests "a=b" and is
        // rejected.
        const bool value = parseBool(assignment.section(QLatin1Char('='), 1), &ok);
        const QString key = assignment.section(QLatin1Char('='), 0, 0);
        // Stops at the first bad assignment; settings may already hold the ones before it.
        if (!assignment.contains(QLatin1Char('=')) || key.isEmpty() || !ok) {
            *bad = assignment;
            return false;
        }
        // A repeated key keeps its last value.
        settings->insert(key, value);
    }
    return true;
}

void Cli::quitOnTerminationSignals()
{
    // A second call does nothing, and so does a failed pipe(); in that case the signals keep their
    // default action.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    // Parented to the application object, so the notifier lives as long as the event loop that
    // reads the pipe.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(Ok); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    // Nothing extra is blocked while the handler runs, and sa_flags stays zero.
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

QString Cli::onOff(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

QString Cli::trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Cli::masked(const QString &credential)
{
    // E.g. a 40-character token starting with abcd prints as "abcd... (40 characters)".
    return credential.left(4) + QStringLiteral("... (%1 characters)").arg(credential.size());
}

QString Cli::quoted(const QString &text)
{
    QString result(QLatin1Char('"'));
    result.reserve(text.size() + 2);
    // E.g. a tab becomes \t, U+0001 becomes \x01 and a quote becomes \"; characters from U+0080 up
    // pass through unchanged.
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("\\r");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

void Cli::deliverOneWayCalls(const QString &receiver)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Waits only when the receiver is not up yet and the bus can start it; a name that is neither
    // registered nor activatable is not waited for.
    if (!bus->isServiceRegistered(receiver).value() && bus->activatableServiceNames().value().contains(receiver)) {
        // Polls every 20 ms for at most 5000 ms, blocking the thread; no events are handled during
        // the wait.
        QDeadlineTimer deadline(5000);
        while (!bus->isServiceRegistered(receiver).value() && !deadline.hasExpired())
            QThread::msleep(20);
    }
    // The reply is ignored: the blocking call is only a round trip, returning after the bus has
    // handled what this connection sent before it.
    bus->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
}

void Cli::printServedNames(QTextStream &out, const QStringList &names, const QString &what)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QStringList taken;
    for (const QString &name : names) {
        const QDBusReply<uint> pid = bus->servicePid(name);
        // A failed reply, as for a name no one owns, also puts the name in the list.
        if (!pid.isValid() || qint64(pid.value()) != QCoreApplication::applicationPid())
            taken << name;
    }
    // E.g. three names with one owned elsewhere print "serving 2 of 3 <what>; taken by another
    // process: <name>".
    out << "serving " << names.size() - taken.size() << " of " << names.size() << " " << what;
    if (!taken.isEmpty())
        out << "; taken by another process: " << taken.join(QStringLiteral(", "));
    out << Qt::endl;
}

EventLines::EventLines() : out(stdout) {}

void EventLines::setLimit(int count)
{
    // Zero and negative counts both become -1, which print() never counts down.
    remaining = count > 0 ? count : -1;
}

void EventLines::print(const QString &line)
{
    out << line << Qt::endl;
    // Counts down only from a positive value, so once it reaches zero, later lines still print but
    // exit is not requested again.
    if (remaining > 0 && --remaining == 0)
        QCoreApplication::exit(Cli::Ok);
}
