/*
 * Test-side control of the sign-on double plugins. The steering calls write one JSON answer to the
 * shared steering file, which the plugins reread on every process(), and calls() and cancels()
 * parse the JSON-lines record the plugins append to. Both paths come from DoubleFiles, so without
 * XDG_RUNTIME_DIR steering only warns and the queries find nothing. Replies and recorded session
 * data pass through TypedJson to keep their value types.
 */
#include "signondouble.h"

#include "doublefiles.h"
#include "typedjson.h"

#include <installlayout.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

void steer(const QJsonObject &steering)
{
    if (DoubleFiles::directory().isEmpty()) {
        qWarning("SignOnDouble: XDG_RUNTIME_DIR is not set; is the test in a Sandbox?");
        return;
    }
    // The result of mkpath is not checked; if it fails, the save below fails and warns instead.
    QDir().mkpath(DoubleFiles::directory());
    // Written whole and renamed into place: the plugin never reads half of it.
    QSaveFile file(DoubleFiles::steering());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(steering).toJson()) < 0
        || !file.commit())
        qWarning("SignOnDouble: cannot write %s", qPrintable(DoubleFiles::steering()));
}

QList<QJsonObject> events(const QString &kind)
{
    QList<QJsonObject> result;
    QFile file(DoubleFiles::record());
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The trailing newline leaves an empty last piece. That piece and any unparseable line become
    // an empty object with no event, so they match neither "process" nor "cancel".
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(QStringLiteral("event")).toString() == kind)
            result.append(event);
    }
    return result;
}

}

QString SignOnDouble::pluginDir()
{
    // Installed with the stand-ins, or this build's.
    return InstallLayout::ofProgram().helperPath(QStringLiteral("signon-plugins"),
                                                 QStringLiteral(SIGNON_DOUBLE_PLUGIN_DIR));
}

void SignOnDouble::reset()
{
    // Without a steering file the plugins fall back to their default error answer.
    QFile::remove(DoubleFiles::steering());
    QFile::remove(DoubleFiles::record());
}

void SignOnDouble::replyWith(const QVariantMap &reply, int delayMs)
{
    steer({{QStringLiteral("answer"), QStringLiteral("reply")},
           {QStringLiteral("reply"), TypedJson::encodeMap(reply)},
           {QStringLiteral("delayMs"), delayMs}});
}

void SignOnDouble::failWith(int errorType, const QString &message, int delayMs)
{
    steer({{QStringLiteral("answer"), QStringLiteral("error")},
           {QStringLiteral("errorType"), errorType},
           {QStringLiteral("message"), message},
           {QStringLiteral("delayMs"), delayMs}});
}

void SignOnDouble::neverAnswer()
{
    steer({{QStringLiteral("answer"), QStringLiteral("none")}});
}

QList<SignOnDouble::Call> SignOnDouble::calls()
{
    QList<Call> result;
    for (const QJsonObject &event : events(QStringLiteral("process"))) {
        Call call;
        call.method = event.value(QStringLiteral("method")).toString();
        call.mechanism = event.value(QStringLiteral("mechanism")).toString();
        call.sessionData = TypedJson::decodeMap(event.value(QStringLiteral("sessionData")).toObject());
        // Read through QVariant to get a 64-bit integer; a missing pid gives 0.
        call.pid = event.value(QStringLiteral("pid")).toVariant().toLongLong();
        result.append(call);
    }
    return result;
}

int SignOnDouble::cancels()
{
    return events(QStringLiteral("cancel")).size();
}
