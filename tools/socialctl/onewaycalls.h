#ifndef ONEWAYCALLS_H
#define ONEWAYCALLS_H

#include <QString>

/*!
 * Makes sure one-way calls this process sent get to their receiver before it
 * exits. The libraries send requests without waiting for an answer; a program
 * that exits right after would take them along.
 */
class OneWayCalls
{
public:
    /*!
     * A receiver the bus starts on demand gets the calls once it owns its
     * name, and only while the sender is still connected: waits (at most 5 s)
     * for the name to appear, watching for it. A round trip to the bus then
     * makes sure the calls have left this process.
     */
    static void deliver(const QString &receiver);
};

#endif
