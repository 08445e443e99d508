#ifndef DOUBLEFILES_H
#define DOUBLEFILES_H

#include <QByteArray>
#include <QString>

/*!
 * Where the sign-on double and the test that steers it meet. The plugin runs
 * in signond's plugin process, which inherits the environment of the bus that
 * activated signond; the sandbox gives the test, the bus and so the plugin the
 * same private XDG_RUNTIME_DIR.
 *
 * steering.json: {"answer": "reply" | "error" | "none", "reply": <typed map>,
 *                 "errorType": int, "message": string, "delayMs": int}
 * calls.jsonl:   one line per event, {"event": "process", "method": string, "mechanism": string,
 *                 "sessionData": <typed map>, "pid": int} or {"event": "cancel", "method": string,
 *                 "pid": int}; "method" is the plugin's, "oauth2" or "facebook".
 * Both plugins read the one steering file and append to the one record.
 * Typed maps are in TypedJson's format.
 */
namespace DoubleFiles {

inline QString directory()
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/signon-double");
}

// Empty without XDG_RUNTIME_DIR: then nothing is read or written.
inline QString file(const QString &name)
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

inline QString steering() { return file(QStringLiteral("steering.json")); }
inline QString record() { return file(QStringLiteral("calls.jsonl")); }

}

#endif
