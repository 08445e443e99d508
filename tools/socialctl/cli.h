#ifndef CLI_H
#define CLI_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

/*!
 * What socialctl's commands share: exit codes, argument helpers, how values
 * and credentials are printed, a clean stop on Ctrl-C for the commands that
 * run until interrupted, and the delivery of one-way bus calls.
 */
class Cli
{
public:
    enum ExitCode { Ok = 0, NoAccount = 1, Usage = 2, Failure = 3 };

    //! True when the arguments ask for help (-h, --help, help).
    static bool wantsHelp(const QStringList &args);
    //! Prints \a message to standard error; returns Usage.
    static int usageError(const QString &message);
    //! true/false, on/off, yes/no, 1/0 (any case).
    static bool parseBool(const QString &text, bool *ok);
    /*!
     * Takes "--count N" out of \a args into \a count (left alone without one).
     * False if N is missing or not a positive number.
     */
    static bool takeCount(QStringList *args, int *count);
    /*!
     * Parses KEY=VALUE arguments with boolean values into \a settings. False
     * with \a bad set to the first argument that is not one.
     */
    static bool parseAssignments(const QStringList &assignments, QMap<QString, bool> *settings, QString *bad);
    //! SIGINT and SIGTERM end the event loop with exit code Ok.
    static void quitOnTerminationSignals();

    static QString onOff(bool value);
    static QString trueFalse(bool value);
    //! Enough of a credential to recognise it, not to use it.
    static QString masked(const QString &credential);
    /*!
     * \a text in double quotes, on one line: backslash, double quote and
     * control characters are escaped as in C ("\n", "\x7f").
     */
    static QString quoted(const QString &text);

    /*!
     * Makes sure one-way calls this process sent to \a receiver get there
     * before it exits. A receiver the bus starts on demand gets the calls once
     * it owns its name, and only while the sender is still connected: waits
     * (at most 5 s) for that. A round trip to the bus then makes sure the
     * calls have left this process.
     */
    static void deliverOneWayCalls(const QString &receiver);
    /*!
     * Prints "serving N of M <what>" and the names of \a names that another
     * process owns. A library may serve its names on a connection of its own:
     * what counts is the process, not the connection.
     */
    static void printServedNames(QTextStream &out, const QStringList &names, const QString &what);
};

/*!
 * Prints one line per event as it arrives; with a limit set, ends the event
 * loop (exit code Ok) after that many lines.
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
