#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariantList>

class Bench;
class BusServer;
class Goal;

// One entry method and its arguments, called on either side's name and timed
// until its reply: ours served by a library's entry services, bare by the
// adaptor generated from the same interface description, whose parent
// returns at once.
class EntryCall
{
public:
    EntryCall(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments);

    QDBusMessage message(const QString &service) const;

    // Prints what step \a step (e.g. "1.") measures: the call to \a ours,
    // served by \a servedBy with a receiver on \a signal, and to \a bare.
    void describe(const QString &step, const BusServer &ours, const char *servedBy, const char *signal,
                  const BusServer &bare) const;

    // The round trip to \a ours against \a bare: a check that both answer and
    // that one call reaches our receiver once and makes our server build (and
    // drop) one log line, then the paired rounds after a warm-up, their table
    // with the servers' CPU time, and the verdict of \a path against \a goal.
    void measure(Bench &bench, const QString &path, const BusServer &ours, const BusServer &bare,
                 const Goal &goal) const;

private:
    QString path, interface, method;
    QVariantList arguments;
};
