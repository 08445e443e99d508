#ifndef LOGSTAMP_H
#define LOGSTAMP_H

#include <ctime>

/*
 * The log line's time stamp, the local time as "dd/MM/yyyy-hh:mm:ss:zzz"
 * (what QDateTime's toString() gives with that format). Lines come many to a
 * second, so the part up to the seconds is converted and formatted once per
 * second and reused; only the milliseconds are written for each line.
 * One caller at a time: the message handler uses it under its write lock.
 */
class LogStamp
{
public:
    //! Room enough for any stamp (a year beyond 9999 takes more digits).
    static const int MaxSize = 40;

    //! Writes the stamp of \a now to \a out, without a NUL; returns the end of what it wrote.
    char *write(const timespec &now, char *out);

private:
    // "dd/MM/yyyy-hh:mm:ss" of the second cachedSecond.
    time_t cachedSecond = 0;
    bool cached = false;
    char date[MaxSize - 4] = {};
    int dateLength = 0;
};

#endif
