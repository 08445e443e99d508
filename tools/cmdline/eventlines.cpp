/*
 * Writes each event as one line to standard output, flushed by Qt::endl. With a limit set, it
 * counts the lines down and ends the event loop with code 0 when the count reaches zero.
 */
#include "eventlines.h"

#include "exitcode.h"

#include <QCoreApplication>

#include <cstdio>

EventLines::EventLines() : out(stdout) {}

void EventLines::setLimit(int count)
{
    remaining = count > 0 ? count : -1;
}

void EventLines::print(const QString &line)
{
    out << line << Qt::endl;
    if (remaining > 0 && --remaining == 0)
        QCoreApplication::exit(ExitCode::Ok);
}
