#ifndef REQUESTLOG_H
#define REQUESTLOG_H

#include <QFile>
#include <QJsonObject>
#include <QString>

/*!
 * A log of one JSON object per line, flushed as each is written, so that a
 * test can read it while the writer runs, and nothing is lost when the writer
 * is killed. Without a file name it records nothing.
 */
class RequestLog
{
public:
    bool open(const QString &fileName);
    QString errorString() const;
    void write(const QJsonObject &entry);

private:
    QFile file;
};

#endif
