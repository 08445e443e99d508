/*
 * Keeps a record of bus calls, one compact JSON object per line: record() appends and flushes a
 * line, read() parses the complete lines back into Calls, and toString() prints a Call in the same
 * form. Writer and reader share only the file.
 */
#include "calllog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray line(const QString &method, const QVariantList &args)
{
    const QJsonObject entry{{QStringLiteral("method"), method},
                            {QStringLiteral("args"), QJsonArray::fromVariantList(args)}};
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

}

bool CallLog::Call::operator==(const Call &other) const
{
    if (method != other.method || args.size() != other.args.size())
        return false;
    for (int i = 0; i < args.size(); ++i) {
        // Types are compared first so that QVariant's conversions cannot make true equal "true".
        if (args.at(i).userType() != other.args.at(i).userType() || args.at(i) != other.args.at(i))
            return false;
    }
    return true;
}

char *toString(const CallLog::Call &call)
{
    return qstrdup(line(call.method, call.args).constData());
}

bool CallLog::open(const QString &fileName, QString *error)
{
    file.setFileName(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    *error = file.errorString();
    return false;
}

void CallLog::record(const QString &method, const QVariantList &args)
{
    if (!file.isOpen())
        return;
    // The text and its newline go in one write, and the flush follows, so a reader polling the
    // file sees only whole lines.
    file.write(line(method, args) + '\n');
    file.flush();
}

QList<CallLog::Call> CallLog::read(const QString &fileName)
{
    QList<Call> result;
    for (const QByteArray &text : completeLines(fileName)) {
        const QJsonObject entry = QJsonDocument::fromJson(text).object();
        result.append({entry.value(QStringLiteral("method")).toString(),
                       entry.value(QStringLiteral("args")).toArray().toVariantList()});
    }
    return result;
}

QList<QByteArray> CallLog::completeLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> result = file.readAll().split('\n');
    // The last split piece follows the last newline: it is empty for a finished file and a partial
    // line otherwise. Dropping it keeps only complete lines.
    result.removeLast();
    return result;
}
