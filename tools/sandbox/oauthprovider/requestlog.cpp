/*
 * Appends each entry as one compact JSON line with the current UTC time added, flushing after each
 * write; before a successful open(), write() records nothing.
 */
#include "requestlog.h"

#include <QDateTime>
#include <QJsonDocument>

bool RequestLog::open(const QString &fileName)
{
    file.setFileName(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString RequestLog::errorString() const
{
    return file.errorString();
}

void RequestLog::write(const QJsonObject &entry)
{
    if (!file.isOpen())
        return;
    QJsonObject stamped = entry;
    stamped.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    file.write(QJsonDocument(stamped).toJson(QJsonDocument::Compact) + '\n');
    file.flush();
}
