/*
 * Changes the account store from a separate process by running ag-tool once per call through
 * run(), which blocks until the tool exits. The calls that only write ignore what the tool prints.
 * createAccount, value and accounts parse the output, because run() checks only for a normal exit
 * and never the exit code. accounts() reduces the listing to "id provider" lines, and
 * createAccount scans those lines after creating an account to find the new id.
 */
#include "agtool.h"

#include <QProcess>

QString AgTool::run(const QStringList &args)
{
    QProcess process;
    // The tool's error output goes to the test's own stderr, so only standard output is captured
    // and parsed.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ag-tool"), args);
    // A timeout after 30 s or a crash gives a null string. Parsing callers then find no matching
    // line and return 0 or a null string.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

quint32 AgTool::createAccount(const QString &provider, const QString &displayName, bool enabled)
{
    run({QStringLiteral("create-account"), provider, displayName,
         enabled ? QStringLiteral("enable") : QStringLiteral("disable")});
    // ag-tool does not print the new id; ids only grow, so it is the largest.
    quint32 newest = 0;
    // If no account of this provider is listed, newest stays 0, which is the failure value. A
    // first field that does not parse also gives 0.
    for (const QString &line : accounts()) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.value(1) == provider)
            newest = qMax(newest, fields.value(0).toUInt());
    }
    return newest;
}

void AgTool::setValue(quint32 id, const QString &typedKey, const QString &value)
{
    run({QStringLiteral("update-account"), QString::number(id), typedKey + QLatin1Char('=') + value});
}

QString AgTool::value(quint32 id, const QString &typedKey)
{
    // For "bool:events" the key is "events", the name ag-tool prints on its own in front of the
    // value.
    const QString key = typedKey.section(QLatin1Char(':'), 1);
    const QStringList lines = run({QStringLiteral("get-account"), QString::number(id), typedKey})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // For the line "events = 1" this returns "1"; the 3 is the length of " = ".
        if (line.startsWith(key + QStringLiteral(" = ")))
            return line.mid(key.size() + 3);
    }
    return QString();
}

void AgTool::setEnabled(quint32 id, bool enabled)
{
    run({enabled ? QStringLiteral("enable-account") : QStringLiteral("disable-account"),
         QString::number(id)});
}

void AgTool::setServiceEnabled(quint32 id, const QString &service, bool enabled)
{
    run({enabled ? QStringLiteral("enable-service") : QStringLiteral("disable-service"),
         QString::number(id), service});
}

void AgTool::deleteAccount(quint32 id)
{
    run({QStringLiteral("delete-account"), QString::number(id)});
}

QStringList AgTool::accounts()
{
    QStringList result;
    const QStringList lines = run({QStringLiteral("list-accounts")}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // simplified() collapses runs of whitespace, so single-space splitting yields the columns.
        // Blank lines and lines whose first column is not a number are skipped.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        bool isId = false;
        fields.value(0).toUInt(&isId);
        if (isId && fields.size() >= 2)
            result << fields.value(0) + QLatin1Char(' ') + fields.value(1);
    }
    return result;
}
