#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include "verb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Invocation;

/*!
 * A program's command line, from one table of verbs: finds the verb among
 * the first words, parses its options with QCommandLineParser (anywhere on
 * the line, "--opt=value" and "--opt value"), and answers --help for the
 * program, a command or a verb, and --version. What is wrong is said in one
 * line on standard error, followed by where to read more, with exit code 2.
 *
 * The global options -v/--verbose, -h/--help and --version are taken
 * anywhere. Without -v, Qt's debug output is filtered out.
 *
 * A verb whose row names a helper program, and that has no handler here, is
 * run by executing that program with the same arguments: a verb's libraries
 * are loaded only by the programs that run it.
 *
 * "--help-all", alone and left out of the help, prints allHelp(): the build
 * makes the manual page and the shell completion from it, so that both follow
 * the table.
 */
class CommandLine
{
public:
    using Handler = std::function<int(Invocation &)>;
    //! Why a bus cannot be reached ("there is none: ..."), or an empty string.
    using BusProbe = std::function<QString()>;

    CommandLine(const QString &program, const QString &version, const QString &description);

    //! Text after the list of commands in the program's help: environment, exit status.
    void setNotes(const QString &notes);
    void addGroup(const VerbGroup &group);
    void addVerb(const Verb &verb);
    //! The verb \a name is run here, by \a handler.
    void setHandler(const QString &name, const Handler &handler);
    /*!
     * How this program tells whether \a bus (one Verb::Bus) can be reached:
     * \a probe returns why not, or an empty string. By default through
     * QtDBus; a program whose libraries reach the bus another way checks it
     * that way, so that the check opens no connection of its own.
     */
    void setBusProbe(Verb::Bus bus, const BusProbe &probe);
    //! Where the helper program \a name is; verbs of it without a handler here are run there.
    void setHelperProgram(const QString &name, const QString &path);

    /*!
     * Parses \a argv and runs the verb; returns the exit code. \a argc and
     * \a argv stay valid for the handler, which may construct the application
     * object from them.
     */
    int run(int &argc, char **argv);

    const QString &program() const { return name; }
    const QList<VerbGroup> &groups() const { return groupList; }
    const QList<Verb> &verbs() const { return verbList; }
    const Verb *verb(const QString &name) const;
    const VerbGroup *group(const QString &name) const;

    QString programHelp() const;
    QString groupHelp(const VerbGroup &group) const;
    QString verbHelp(const Verb &verb) const;
    /*!
     * Every help of the table, each after a line of a form feed and the words
     * it is for: the program's ("\f"), then each command's ("\ftwitter")
     * followed by its verbs' ("\ftwitter get"), then the verbs without a
     * command ("\ftimer"), in the order of the program's help.
     */
    QString allHelp() const;

    //! The options every verb takes.
    static QList<QCommandLineOption> globalOptions();

private:
    int usageError(const QString &message, const QString &helpFor) const;
    int runVerb(const Verb &verb, const QStringList &args, int &argc, char **argv);
    int runHelper(const Verb &verb, char **argv) const;
    QString synopsis(const Verb &verb) const;

    QString name;
    QString versionText;
    QString descriptionText;
    QString notesText;
    QList<VerbGroup> groupList;
    QList<Verb> verbList;
    QHash<QString, Handler> handlers;
    QHash<QString, QString> helperPrograms;
    QHash<int, BusProbe> busProbes;
};

#endif
