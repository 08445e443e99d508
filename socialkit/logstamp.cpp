/*
 * Writes a log time stamp, formatting the date and time again only when the second changes, then
 * appending the milliseconds as three digits.
 */
#include "logstamp.h"

#include <cstdio>
#include <cstring>

char *LogStamp::write(const timespec &now, char *out)
{
    // Any other second, earlier ones too (the clock may be set back), is converted anew.
    if (!cached || now.tv_sec != cachedSecond) {
        tm local{};
        localtime_r(&now.tv_sec, &local);
        dateLength = std::snprintf(date, sizeof(date), "%02d/%02d/%04d-%02d:%02d:%02d", local.tm_mday,
                                   local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        cachedSecond = now.tv_sec;
        cached = true;
    }
    std::memcpy(out, date, size_t(dateLength));
    out += dateLength;
    // Nanoseconds become milliseconds, 0 to 999: 123456789 ns gives 123, written as '1', '2', '3'.
    const int ms = int(now.tv_nsec / 1000000);
    *out++ = ':';
    *out++ = char('0' + ms / 100);
    *out++ = char('0' + ms / 10 % 10);
    *out++ = char('0' + ms % 10);
    return out;
}
