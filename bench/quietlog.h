#pragma once

#include <QtGlobal>

// Drops Qt's debug, info and warning messages while quiet and counts them; the
// rest goes on to the handler installed before. The code being timed still
// builds its log lines (they are part of its cost), but they are not written
// to the terminal, whose I/O would otherwise dominate the timings.
class QuietLog
{
public:
    // Puts the filter in front of the current message handler; not quiet yet,
    // so that the setup before the timing can still be heard.
    static void install();
    static void setQuiet(bool on);
    // Messages dropped so far.
    static unsigned long dropped();
};
