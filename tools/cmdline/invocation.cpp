/*
 * Carries what a verb's handler needs from the command line, the program name, the verb row, argc
 * and argv and the parsed options, and writes its messages in the program's one-line form on
 * standard error. usageError(), fail() and warn() all go through printError(), which escapes
 * control characters. requireBuses() checks each bus the verb row flags, through a probe set with
 * setBusProbe() or else through QtDBus, and returns ExitCode::Failure for the first bus that
 * cannot be reached.
 */
#include "invocation.h"

#include "clitext.h"
#include "exitcode.h"

#include <QDBusConnection>
#include <QDBusError>

#include <cstdio>

namespace {

// What is wrong, on one line whatever the message quotes: the callers quote
// what came from outside, and what slipped through is escaped here.
void printError(const QString &line)
{
    std::fputs((CliText::oneLine(line) + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

// Why a bus cannot be reached through QtDBus, in words a person can act on; empty when it can.
QString qtBusProblem(const QDBusConnection &bus, const char *addressVariable)
{
    if (bus.isConnected())
        return QString();
    // The "not set" explanation is given only for the session bus; for the system bus, or a
    // session address that is set, the connection's last error is given instead.
    if (qEnvironmentVariableIsEmpty(addressVariable) && qstrcmp(addressVariable, "DBUS_SESSION_BUS_ADDRESS") == 0)
        return QStringLiteral("there is none: %1 is not set").arg(QLatin1String(addressVariable));
    const QString reason = bus.lastError().message();
    return QStringLiteral("it cannot be reached") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

}

Invocation::Invocation(const QString &program, const Verb &verb, int &argc, char **argv)
    : programName(program), row(verb), argCount(argc), argValues(argv)
{
}

bool Invocation::positiveNumber(const QString &option, int *number) const
{
    // An option that is not set leaves *number untouched and returns true, so the caller's default
    // value stands.
    if (!options.isSet(option))
        return true;
    bool ok = false;
    const QString text = options.value(option);
    const int value = text.toInt(&ok);
    // Non-numbers, zero and negative values are refused. Example: "--count 0" prints the usage
    // error and returns false.
    if (!ok || value < 1) {
        usageError(QStringLiteral("--%1 takes a number of at least 1, not %2").arg(option, CliText::quoted(text)));
        return false;
    }
    *number = value;
    return true;
}

int Invocation::usageError(const QString &message) const
{
    printError(QStringLiteral("%1: %2: %3").arg(programName, row.name, message));
    std::fputs(QStringLiteral("Try \"%1 %2 --help\" for more information.\n").arg(programName, row.name)
                   .toLocal8Bit().constData(),
               stderr);
    return ExitCode::Usage;
}

int Invocation::fail(const QString &message, int code) const
{
    printError(programName + QLatin1String(": ") + message);
    return code;
}

void Invocation::warn(const QString &message) const
{
    printError(programName + QLatin1String(": ") + message);
}

void Invocation::setBusProbe(Verb::Bus bus, const std::function<QString()> &probe)
{
    busProbes.insert(bus, probe);
}

int Invocation::requireBuses() const
{
    const struct {
        Verb::Bus bus;
        const char *what;
        const char *addressVariable;
    } buses[] = {
        {Verb::SessionBus, "a session bus", "DBUS_SESSION_BUS_ADDRESS"},
        {Verb::SystemBus, "the system bus", "DBUS_SYSTEM_BUS_ADDRESS"},
    };
    for (const auto &bus : buses) {
        // buses is a set of bit flags; each bus that is not flagged is skipped.
        if (!(row.buses & bus.bus))
            continue;
        QString problem;
        // A probe set by the program takes the place of QtDBus, so QDBusConnection is not used at
        // all for that bus.
        if (busProbes.contains(bus.bus))
            problem = busProbes.value(bus.bus)();
        else
            problem = qtBusProblem(bus.bus == Verb::SessionBus ? QDBusConnection::sessionBus()
                                                               : QDBusConnection::systemBus(),
                                   bus.addressVariable);
        // The session bus is checked first, and the first bus that cannot be reached ends the
        // check.
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1 needs %2, and %3").arg(row.name, QLatin1String(bus.what), problem),
                        ExitCode::Failure);
    }
    return ExitCode::Ok;
}
