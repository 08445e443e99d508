/*
 * Provides median and nearest-rank quantile over copies of samples, plus the process CPU time and
 * the one-minute load average.
 */
#include "timing.h"

#include <QFile>

#include <algorithm>
#include <ctime>

double Timing::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With an even count it averages the two middle values. For example, {4,1,3,2} sorts to
    // 1,2,3,4 and gives (2+3)/2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Timing::quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For example, q = 0.9 over 10 values takes index 9. With q = 1 the index is clamped to the
    // last value instead of running past the end.
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

double Timing::processCpuNs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

QString Timing::loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // Takes the first space-separated field of /proc/loadavg. If the file is unreadable the result
    // is "?".
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}
