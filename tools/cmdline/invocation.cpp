#include "invocation.h"

#include "exitcode.h"

#include <QDBusConnection>
#include <QDBusError>

#include <cstdio>

namespace {

void printError(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

// Why a bus could not be reached, in words a person can act on; empty when it can be.
QString busProblem(const QDBusConnection &bus, const char *addressVariable, const QString &what)
{
    if (bus.isConnected())
        return QString();
    const QString address = qEnvironmentVariable(addressVariable);
    if (address.isEmpty() && qstrcmp(addressVariable, "DBUS_SESSION_BUS_ADDRESS") == 0)
        return QStringLiteral("needs a %1, and there is none: %2 is not set").arg(what, QLatin1String(addressVariable));
    const QString reason = bus.lastError().message();
    return QStringLiteral("needs a %1, and it cannot be reached%2").arg(what, reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

}

Invocation::Invocation(const QString &program, const Verb &verb, int &argc, char **argv)
    : programName(program), row(verb), argCount(argc), argValues(argv)
{
}

bool Invocation::positiveNumber(const QString &option, int *number) const
{
    if (!options.isSet(option))
        return true;
    bool ok = false;
    const QString text = options.value(option);
    const int value = text.toInt(&ok);
    if (!ok || value < 1) {
        usageError(QStringLiteral("--%1 takes a number of at least 1, not \"%2\"").arg(option, text));
        return false;
    }
    *number = value;
    return true;
}

int Invocation::usageError(const QString &message) const
{
    printError(QStringLiteral("%1: %2: %3\nTry \"%1 %2 --help\" for more information.")
                   .arg(programName, row.name, message));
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

int Invocation::requireBuses() const
{
    QString problem;
    if (row.buses & Verb::SessionBus)
        problem = busProblem(QDBusConnection::sessionBus(), "DBUS_SESSION_BUS_ADDRESS", QStringLiteral("session bus"));
    if (problem.isEmpty() && (row.buses & Verb::SystemBus))
        problem = busProblem(QDBusConnection::systemBus(), "DBUS_SYSTEM_BUS_ADDRESS", QStringLiteral("system bus"));
    if (problem.isEmpty())
        return ExitCode::Ok;
    return fail(row.name + QLatin1Char(' ') + problem, ExitCode::Failure);
}
