#ifndef CALLLOG_H
#define CALLLOG_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariantList>

/*!
 * The record a far-end bus double keeps of the calls it receives: one JSON
 * line {"method": ..., "args": [...]} per call, in order of arrival. The
 * double writes it, flushed at once; its rig reads it back while the double
 * runs. Both sides use this class, so the format lives here only.
 */
class CallLog
{
public:
    //! A recorded call.
    struct Call
    {
        QString method;
        QVariantList args;

        //! Types count: true is not "true".
        bool operator==(const Call &other) const;
        bool operator!=(const Call &other) const { return !(*this == other); }
        //! For QCOMPARE's messages.
        friend char *toString(const Call &call);
    };

    //! Appends to \a fileName: a double started again after a stop goes on with the same record.
    bool open(const QString &fileName, QString *error);
    //! Writes one line; nothing without an open log.
    void record(const QString &method, const QVariantList &args = QVariantList());

    //! The calls recorded in \a fileName, oldest first.
    static QList<Call> read(const QString &fileName);
    //! The complete lines of a record file: a line counts once its newline is written.
    static QList<QByteArray> completeLines(const QString &fileName);

private:
    QFile file;
};

#endif
