#ifndef INVOCATION_H
#define INVOCATION_H

#include "verb.h"

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

/*!
 * One run of a verb: its parsed options and arguments, and the ways a
 * handler reports what is wrong, so that every verb says it the same way.
 */
class Invocation
{
public:
    Invocation(const QString &program, const Verb &verb, int &argc, char **argv);

    const Verb &verb() const { return row; }
    QCommandLineParser &parser() { return options; }
    //! The positional arguments, without the verb's words.
    QStringList arguments() const { return options.positionalArguments(); }
    bool isSet(const QString &option) const { return options.isSet(option); }
    QString value(const QString &option) const { return options.value(option); }
    QStringList values(const QString &option) const { return options.values(option); }
    bool verbose() const { return options.isSet(QStringLiteral("verbose")); }

    //! For the application object the handler constructs.
    int &argc() { return argCount; }
    char **argv() { return argValues; }

    /*!
     * The value of \a option as a number of at least 1 in \a number (left
     * alone when the option is not given). False after saying what is wrong.
     */
    bool positiveNumber(const QString &option, int *number) const;

    //! Says what is wrong with the command line and where its help is; returns ExitCode::Usage.
    int usageError(const QString &message) const;
    //! Says why the verb failed; returns \a code.
    int fail(const QString &message, int code) const;
    //! Prints a warning line that does not end the verb.
    void warn(const QString &message) const;
    /*!
     * ExitCode::Ok when the buses the verb needs can be reached; otherwise
     * says which cannot, in one line, and returns ExitCode::Failure. Needs
     * the application object.
     */
    int requireBuses() const;
    //! Replaces the QtDBus check of \a bus (see CommandLine::setBusProbe).
    void setBusProbe(Verb::Bus bus, const std::function<QString()> &probe);

private:
    QString programName;
    Verb row;
    QCommandLineParser options;
    QHash<int, std::function<QString()>> busProbes;
    int &argCount;
    char **argValues;
};

#endif
