/*
 * Checks setting keys against the known ones and turns KEY=VALUE arguments into boolean settings,
 * reporting the first bad argument as a usage error.
 */
#include "settingarguments.h"

#include "clitext.h"
#include "invocation.h"

// Stops at the first unknown key; the message adds CliText's suggestion drawn from the known keys.
bool SettingArguments::checkKeys(const Invocation &invocation, const QStringList &keys, const QStringList &known)
{
    for (const QString &key : keys) {
        if (!known.contains(key)) {
            invocation.usageError(QStringLiteral("unknown key %1%2").arg(CliText::quoted(key),
                                                                         CliText::suggestion(key, known)));
            return false;
        }
    }
    return true;
}

bool SettingArguments::parseAssignments(const Invocation &invocation, const QStringList &assignments,
                                        const QStringList &known, QMap<QString, bool> *settings)
{
    for (const QString &assignment : assignments) {
        bool ok = false;
        // The value is the text after the first '=', so "events=true" gives the key "events" and
        // the value true.
        const bool value = CliText::parseBool(assignment.section(QLatin1Char('='), 1), &ok);
        if (!assignment.contains(QLatin1Char('=')) || !ok) {
            invocation.usageError(QStringLiteral("expected KEY=VALUE with VALUE true or false, got %1")
                                      .arg(CliText::quoted(assignment)));
            return false;
        }
        const QString key = assignment.section(QLatin1Char('='), 0, 0);
        if (!checkKeys(invocation, {key}, known))
            return false;
        // A key given twice keeps its last value. On failure, settings keeps whatever was inserted
        // before the bad argument.
        settings->insert(key, value);
    }
    return true;
}
