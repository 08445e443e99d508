#ifndef CLI_H
#define CLI_H

#include <QString>
#include <QStringList>

/*!
 * What socialctl's commands share: exit codes, argument helpers, and a clean
 * stop on Ctrl-C for the commands that run until interrupted.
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
    //! SIGINT and SIGTERM end the event loop with exit code Ok.
    static void quitOnTerminationSignals();
};

#endif
