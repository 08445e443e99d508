#include "signondoubleplugin.h"

#include "doublefiles.h"
#include "typedjson.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

SignOnDoublePlugin::SignOnDoublePlugin(QObject *parent) : AuthPluginInterface(parent)
{
    delay.setSingleShot(true);
    // A coarse timer may fire up to 5% early; tests rely on "not before".
    delay.setTimerType(Qt::PreciseTimer);
    connect(&delay, &QTimer::timeout, this, &SignOnDoublePlugin::answer);
}

// The build makes one plugin per method from this source; it names the method and its mechanisms.
QString SignOnDoublePlugin::type() const
{
    return QStringLiteral(SIGNON_DOUBLE_METHOD);
}

QStringList SignOnDoublePlugin::mechanisms() const
{
    return QStringLiteral(SIGNON_DOUBLE_MECHANISMS).split(QLatin1Char(','));
}

void SignOnDoublePlugin::process(const SignOn::SessionData &inData, const QString &mechanism)
{
    appendRecord({{QStringLiteral("event"), QStringLiteral("process")},
                  {QStringLiteral("mechanism"), mechanism},
                  {QStringLiteral("sessionData"), TypedJson::encodeMap(inData.toMap())}});

    // Read on every call, so a test can change the answer between calls.
    QFile file(DoubleFiles::steering());
    steering = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    busy = true;
    const QString kind = steering.value(QStringLiteral("answer")).toString();
    if (kind == QLatin1String("none"))
        return;
    delay.start(qMax(0, steering.value(QStringLiteral("delayMs")).toInt()));
}

void SignOnDoublePlugin::answer()
{
    busy = false;
    const QString kind = steering.value(QStringLiteral("answer")).toString();
    if (kind == QLatin1String("reply")) {
        emit result(SignOn::SessionData(
            TypedJson::decodeMap(steering.value(QStringLiteral("reply")).toObject())));
    } else if (kind == QLatin1String("error")) {
        emit error(SignOn::Error(steering.value(QStringLiteral("errorType")).toInt(),
                                 steering.value(QStringLiteral("message")).toString()));
    } else {
        emit error(SignOn::Error(SignOn::Error::Unknown,
                                 QStringLiteral("signon double: no answer steered in ")
                                     + DoubleFiles::steering()));
    }
}

void SignOnDoublePlugin::cancel()
{
    appendRecord({{QStringLiteral("event"), QStringLiteral("cancel")}});
    delay.stop();
    if (!busy)
        return;
    busy = false;
    // signond tells the client itself (311, its own message) but hands this
    // plugin no further call until it has answered the canceled one.
    emit error(SignOn::Error(SignOn::Error::SessionCanceled, QStringLiteral("Canceled")));
}

void SignOnDoublePlugin::appendRecord(const QJsonObject &event)
{
    QJsonObject line = event;
    line.insert(QStringLiteral("method"), type());
    line.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    QFile file(DoubleFiles::record());
    // One write per line: several plugin processes may append at once.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

SIGNON_DECL_AUTH_PLUGIN(SignOnDoublePlugin)
