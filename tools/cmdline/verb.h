#ifndef VERB_H
#define VERB_H

#include <QCommandLineOption>
#include <QList>
#include <QString>

/*!
 * One row of a program's table of verbs: what a person types, what it takes,
 * and what its help says. A verb's name is its words: "status" in a program
 * without commands, "twitter get" under the command "twitter".
 */
struct Verb
{
    //! The buses a verb cannot work without; checked before it runs.
    enum Bus { NoBus = 0, SessionBus = 1, SystemBus = 2 };

    QString name;
    //! The positional arguments as the synopsis shows them: "KEY...", "ID TYPE", "[URL...]".
    QString arguments;
    //! One line, in the command's list of verbs.
    QString summary;
    /*!
     * The rest of the verb's own help: paragraphs, already wrapped. The
     * words an argument stands for, which the shell completion offers, are
     * read from here: "KEY is one of: a, b, c." or "VIEW is ...:" over
     * indented lines that begin with one each.
     */
    QString description;
    QList<QCommandLineOption> options;
    int minArguments = 0;
    //! -1: no upper bound.
    int maxArguments = 0;
    int buses = NoBus;
    //! The helper program (installed beside the program's own helpers) that runs the verb; empty: the program itself.
    QString program;
};

/*!
 * A command that groups verbs ("twitter" of "twitter get"): its line in the
 * program's help and the text of its own help.
 */
struct VerbGroup
{
    QString name;
    QString summary;
    //! Printed before the verbs.
    QString description;
    //! Printed after the verbs: keys, environment, exit status.
    QString notes;
};

#endif
