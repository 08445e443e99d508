#pragma once

#include <QFile>
#include <QString>
#include <QVariantList>

#include <memory>

class ChildProcess;

// A far-end double (chirpdesk-double, walldesk-double) that records each call
// it gets as one line of its log, written and flushed as the call arrives: a
// call is complete once its line is there.
class RecordingDouble
{
public:
    RecordingDouble();
    ~RecordingDouble();

    // Starts \a program with its log at \a logPath and waits until it owns
    // \a busName; false, with \a error set, if it does not.
    bool start(const QString &program, const QString &busName, const QString &logPath, QString *error);

    // Waits until the double has recorded every call sent to it, reading its
    // log as it grows; false, with a message, if it records more or stops.
    bool awaitCounted();

    // The log holds the calls sent, each one of \a method with \a arguments;
    // else what is wrong.
    QString checkLog(const QString &method, const QVariantList &arguments) const;

    qint64 pid = 0;
    qulonglong expected = 0; // calls sent to it so far

private:
    std::unique_ptr<ChildProcess> process;
    QString logPath;
    QFile log;
    qulonglong counted = 0; // lines of the log read so far
};
