/*
 * Reads the sign-in deadline from an environment variable and formats the line "login" prints
 * while waiting.
 */
#include "signinbound.h"

#include "clitext.h"

int SignInBound::milliseconds(const char *variable)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    // An unset, non-numeric, zero or negative value falls back to 300000 ms (5 minutes).
    return ok && value > 0 ? value : 5 * 60 * 1000;
}

QString SignInBound::waitingLine(const QString &service, const QString &account, const char *variable)
{
    const int bound = milliseconds(variable);
    // Whole minutes are shown as minutes: 300000 gives "5 min". Otherwise the value is shown in
    // seconds with four significant digits: 90000 gives "90 s", 1500 gives "1.5 s", and 123456
    // gives "123.5 s".
    const QString limit = bound % 60000 == 0 ? QStringLiteral("%1 min").arg(bound / 60000)
                                             : QStringLiteral("%1 s").arg(bound / 1000.0, 0, 'g', 4);
    return QStringLiteral("signing in to %1 as %2 through the sign-on daemon; waiting for it, and for you if it asks, "
                          "at most %3 (%4)")
        .arg(service, CliText::quoted(account), limit, QLatin1String(variable));
}
