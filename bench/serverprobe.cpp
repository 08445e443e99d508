/*
 * Counts the calls that receivers report through count(), and reports that count and QuietLog's
 * dropped total to callers on the bus.
 */
#include "serverprobe.h"

#include "quietlog.h"

const char ServerProbe::Path[] = "/probe";
const char ServerProbe::Interface[] = "com.example.bench.Probe";

ServerProbe::ServerProbe(QObject *parent) : QObject(parent) {}

qulonglong ServerProbe::received() const
{
    return calls;
}

qulonglong ServerProbe::droppedLogMessages() const
{
    return QuietLog::dropped();
}
