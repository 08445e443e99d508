#pragma once

#include <QObject>

// What a bus benchmark asks its busbench-server about, on the server's
// connection at /probe: how many calls its receivers got, and how many Qt log
// messages the server dropped instead of writing them out.
class ServerProbe : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.example.bench.Probe")

public:
    static const char Path[];
    static const char Interface[];

    explicit ServerProbe(QObject *parent = nullptr);

    // One more call reached the server's receiver.
    void count() { ++calls; }

public Q_SLOTS:
    Q_SCRIPTABLE qulonglong received() const;
    Q_SCRIPTABLE qulonglong droppedLogMessages() const;

private:
    qulonglong calls = 0;
};
