#ifndef HOSTCOMMAND_H
#define HOSTCOMMAND_H

#include <QString>
#include <QStringList>

/*!
 * The controlpanel program: list, page, category and serve. The arguments
 * are checked before any application object exists, so that a usage error
 * needs no display and touches no bus.
 */
class HostCommand
{
public:
    //! Like socialctl's: the named applet or category is not there (1), bad arguments (2), failed (3).
    enum ExitCode { Ok = 0, NotFound = 1, Usage = 2, Failure = 3 };

    static int run(int argc, char **argv);

private:
    int parse(const QStringList &args);
    int list(int argc, char **argv);
    int show(int argc, char **argv);
    int serve(int argc, char **argv);

    static int usageError(const QString &message);
    static int fail(const QString &message, int code = Failure);

    QString command;
    QString target;
    QString renderPath;
    QString renderDirectory;
    bool printText = false;
    QStringList clicks;
};

#endif
