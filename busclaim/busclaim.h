#ifndef BUSCLAIM_H
#define BUSCLAIM_H

#include <QDBusConnection>
#include <QString>

/*!
 * How the libraries take a well-known name for an entry service: the first
 * process to ask owns it for as long as it runs; every later one leaves it be.
 */
class BusClaim
{
public:
    enum Outcome {
        //! This connection owns the name now.
        Claimed,
        //! Another connection owns it, from before or since the question.
        Taken,
        //! The bus refused or did not answer.
        Failed,
    };

    /*!
     * Asks the bus whether \a name has an owner and, if not, claims it without
     * queueing for it. Another process may take the name between the question
     * and the claim: that is the same outcome as a name taken before, not a
     * failure. A failed question counts as "no owner".
     */
    static Outcome claim(const QDBusConnection &bus, const QString &name);
};

#endif
