#ifndef EVENTLINES_H
#define EVENTLINES_H

#include <QString>
#include <QTextStream>

/*!
 * Prints one line per event as it arrives; with a limit set, ends the event
 * loop (exit code 0) after that many lines.
 */
class EventLines
{
public:
    EventLines();
    //! Ends the event loop after \a count more lines; a count below 1 means never.
    void setLimit(int count);
    void print(const QString &line);

private:
    int remaining = -1;
    QTextStream out;
};

#endif
