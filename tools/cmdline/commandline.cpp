/*
 * Turns argv into the run of one verb from the table that addGroup() and addVerb() fill. run()
 * separates the command words (one or two) from the global flags and the rest, resolves them to a
 * group's verb or a single verb, and hands off to runVerb(). runVerb() either executes a helper
 * program, or builds an Invocation, parses options with QCommandLineParser, checks the argument
 * count and the buses, and calls the handler. The program, group and verb help texts are built
 * from the same two lists, laid out by row() and wrapped() in 80 columns with summaries at column
 * 26. Mistakes go through usageError() to standard error with ExitCode::Usage. setHandler()
 * expects its verb to be added already.
 */
#include "commandline.h"

#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// Width is the help's line length; SummaryColumn is where the summaries of the option and command
// lists start.
const int Width = 80;
const int SummaryColumn = 26;

void print(FILE *stream, const QString &text)
{
    // Nothing is appended, so callers end their text with a newline themselves.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// \a text wrapped to the help's width, every line but the first indented by \a indent.
QString wrapped(const QString &text, int indent, int firstColumn)
{
    QString result;
    int column = firstColumn;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // A word that would pass the width starts a new line, but not when the column is still at
        // the indent, so a word longer than the line stays where it is. Example: at column 75 the
        // word "options" needs 75+1+7=83 columns, so it goes to the next line.
        if (column > indent && column + 1 + word.size() > Width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent || (column == indent && !result.isEmpty() && !result.endsWith(QLatin1Char(' ')))) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
    }
    return result;
}

// "  left      summary", the summary in its column or on the next line when left is too long.
QString row(const QString &left, const QString &summary)
{
    QString line = QStringLiteral("  ") + left;
    if (summary.isEmpty())
        return line + QLatin1Char('\n');
    // The name is followed by at least two spaces before the summary. Example: a 22-character name
    // makes a 24-character line, and 24+2 is not over 26, so it is padded to column 26. With 23
    // characters the summary moves to the next line, indented 26.
    if (line.size() + 2 > SummaryColumn)
        line += QLatin1Char('\n') + QString(SummaryColumn, QLatin1Char(' '));
    else
        line = line.leftJustified(SummaryColumn);
    // wrapped() starts counting at column 26, so the first summary line also breaks at the width.
    return line + wrapped(summary, SummaryColumn, SummaryColumn) + QLatin1Char('\n');
}

// Lines longer than the help's width wrapped, each at its own indentation.
QString wrappedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Only lines over the width are rewrapped; shorter lines keep their layout. The
        // continuation lines get the same indentation as the line's leading spaces.
        if (line.size() > Width) {
            int indent = 0;
            while (line.at(indent) == QLatin1Char(' '))
                ++indent;
            line = QString(indent, QLatin1Char(' ')) + wrapped(line.trimmed(), indent, indent);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString optionLeft(const QCommandLineOption &option)
{
    QStringList names;
    QString shortName;
    // One-letter names are shown as "-x" and the others as "--name". If there is more than one
    // one-letter name, only the last is shown.
    for (const QString &name : option.names()) {
        if (name.size() == 1)
            shortName = QLatin1Char('-') + name;
        else
            names << QStringLiteral("--") + name;
    }
    // Four spaces keep long names aligned under those with a short form. Example: {"v","verbose"}
    // gives "-v, --verbose" and "version" gives "    --version".
    QString left = shortName.isEmpty() ? QStringLiteral("    ") : shortName + QLatin1String(", ");
    left += names.join(QLatin1String(", "));
    if (!option.valueName().isEmpty())
        left += QLatin1Char(' ') + option.valueName();
    return left;
}

QString optionsSection(const QList<QCommandLineOption> &options)
{
    QString text = QStringLiteral("Options:\n");
    for (const QCommandLineOption &option : options) {
        // Options flagged HiddenFromHelp are left out of every options list.
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
            text += row(optionLeft(option), option.description());
    }
    return text;
}

// Only these exact spellings count; "--help=x" does not, and it goes on to the parser.
bool isGlobalFlag(const QString &arg)
{
    return arg == QLatin1String("-v") || arg == QLatin1String("--verbose") || arg == QLatin1String("-h")
           || arg == QLatin1String("--help") || arg == QLatin1String("--version");
}


}

CommandLine::CommandLine(const QString &program, const QString &version, const QString &description)
    : name(program), versionText(version), descriptionText(description)
{
}

void CommandLine::setNotes(const QString &notes)
{
    notesText = notes;
}

void CommandLine::addGroup(const VerbGroup &group)
{
    groupList << group;
}

void CommandLine::addVerb(const Verb &verb)
{
    verbList << verb;
}

void CommandLine::setHandler(const QString &verbName, const Handler &handler)
{
    // The verb must have been added before its handler. The assertion is compiled out of release
    // builds, where the handler is stored anyway.
    Q_ASSERT(verb(verbName));
    handlers.insert(verbName, handler);
}

void CommandLine::setBusProbe(Verb::Bus bus, const BusProbe &probe)
{
    busProbes.insert(bus, probe);
}

void CommandLine::setHelperProgram(const QString &program, const QString &path)
{
    helperPrograms.insert(program, path);
}

// The pointer is into verbList and stays valid only while verbList does not change. The first verb
// of that name wins.
const Verb *CommandLine::verb(const QString &verbName) const
{
    for (const Verb &candidate : verbList) {
        if (candidate.name == verbName)
            return &candidate;
    }
    return nullptr;
}

const VerbGroup *CommandLine::group(const QString &groupName) const
{
    for (const VerbGroup &candidate : groupList) {
        if (candidate.name == groupName)
            return &candidate;
    }
    return nullptr;
}

QList<QCommandLineOption> CommandLine::globalOptions()
{
    return {
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("verbose")},
                           QStringLiteral("show the libraries' debug output")),
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("show this help and exit")),
        QCommandLineOption(QStringLiteral("version"), QStringLiteral("show the version and exit")),
    };
}

int CommandLine::run(int &argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // "--help-all" counts only as the sole argument; anywhere else it is an unknown option.
    if (args == QStringList(QStringLiteral("--help-all"))) {
        print(stdout, allHelp());
        return ExitCode::Ok;
    }

    // The verb is the first one or two words; global flags may come before and between them.
    QStringList words;
    QStringList rest;
    bool wantsHelp = false;
    bool wantsVersion = false;
    int at = 0;
    // The scan stops after two command words, at leaves at, the first argument not consumed.
    for (; at < args.size() && words.size() < 2; ++at) {
        const QString &arg = args.at(at);
        // The "--" is not consumed, so args.mid(at) passes it on to the parser, which ends the
        // options there.
        if (arg == QLatin1String("--"))
            break;
        if (isGlobalFlag(arg)) {
            rest << arg;
            wantsHelp |= arg == QLatin1String("-h") || arg == QLatin1String("--help");
            wantsVersion |= arg == QLatin1String("--version");
            continue;
        }
        // Any other option ends the command words; it and everything after it go into rest.
        if (arg.startsWith(QLatin1Char('-')))
            break;
        // "help COMMAND VERB" is "COMMAND VERB --help".
        if (words.isEmpty() && !wantsHelp && arg == QLatin1String("help")) {
            wantsHelp = true;
            rest << QStringLiteral("--help");
            continue;
        }
        // A verb of one word takes the next word as an argument, not as part of its name.
        if (words.size() == 1 && verb(words.first()))
            break;
        words << arg;
    }
    // rest holds the global flags seen so far, in their order, then everything from at onwards.
    rest += args.mid(at);

    if (words.isEmpty()) {
        // --version is answered only if --help was not also given; help takes precedence.
        if (wantsVersion && !wantsHelp) {
            print(stdout, QStringLiteral("%1 %2\n").arg(name, versionText));
            return ExitCode::Ok;
        }
        // A leading option that is not a global flag, e.g. "--frob", is reported as unknown
        // instead of printing the help.
        if (!rest.isEmpty() && !wantsHelp && !isGlobalFlag(rest.first()))
            return usageError(QStringLiteral("unknown option %1").arg(CliText::quoted(rest.first())), QString());
        // Asked for, the help is the output; given for want of a command, it is the error.
        print(wantsHelp ? stdout : stderr, programHelp());
        return wantsHelp ? ExitCode::Ok : ExitCode::Usage;
    }

    const QString first = words.first();
    const VerbGroup *verbGroup = group(first);
    if (!verbGroup) {
        const Verb *single = verb(first);
        // The suggestions are the names that can come first: groups and verbs of one word.
        if (!single) {
            QStringList names;
            for (const VerbGroup &candidate : groupList)
                names << candidate.name;
            for (const Verb &candidate : verbList) {
                if (!candidate.name.contains(QLatin1Char(' ')))
                    names << candidate.name;
            }
            return usageError(QStringLiteral("unknown command %1").arg(CliText::quoted(first))
                                  + CliText::suggestion(first, names),
                              QString());
        }
        // The second word, when taken, is the verb's first argument.
        return runVerb(*single, words.mid(1) + rest, argc, argv);
    }

    // A group named without a verb: version, then an unknown option, then the group's help as
    // error or as answer.
    if (words.size() < 2) {
        if (wantsVersion && !wantsHelp) {
            print(stdout, QStringLiteral("%1 %2\n").arg(name, versionText));
            return ExitCode::Ok;
        }
        if (!wantsHelp) {
            // An unknown option is reported only when help was not asked for; with --help the help
            // is printed regardless.
            if (!rest.isEmpty() && !isGlobalFlag(rest.first()))
                return usageError(QStringLiteral("%1: unknown option %2").arg(first, CliText::quoted(rest.first())),
                                  first);
            print(stderr, groupHelp(*verbGroup));
            return ExitCode::Usage;
        }
        print(stdout, groupHelp(*verbGroup));
        return ExitCode::Ok;
    }
    // A group's verbs are named "group verb", with a single space.
    const Verb *found = verb(first + QLatin1Char(' ') + words.at(1));
    if (!found) {
        QStringList names;
        for (const Verb &candidate : verbList) {
            // The candidates are the second words of the group's verbs, so the typo "twitter gte"
            // is matched against "get".
            if (candidate.name.startsWith(first + QLatin1Char(' ')))
                names << candidate.name.section(QLatin1Char(' '), 1);
        }
        return usageError(QStringLiteral("%1: unknown verb %2").arg(first, CliText::quoted(words.at(1)))
                              + CliText::suggestion(words.at(1), names),
                          first);
    }
    return runVerb(*found, rest, argc, argv);
}

int CommandLine::runVerb(const Verb &verb, const QStringList &args, int &argc, char **argv)
{
    // Without a handler here, the verb runs through its helper program if its row names one;
    // otherwise this program cannot run it.
    if (!handlers.contains(verb.name)) {
        if (!verb.program.isEmpty())
            return runHelper(verb, argv);
        print(stderr, QStringLiteral("%1: %2 is not run by this program\n").arg(name, verb.name));
        return ExitCode::Failure;
    }

    // argc and argv go to the Invocation by reference, so the handler can construct the
    // application object from them.
    Invocation invocation(name, verb, argc, argv);
    // busProbes keys are stored as int and converted back to Verb::Bus.
    for (auto it = busProbes.constBegin(); it != busProbes.constEnd(); ++it)
        invocation.setBusProbe(Verb::Bus(it.key()), it.value());
    QCommandLineParser &parser = invocation.parser();
    // A word with a single dash, such as "-abc", is taken as the option "abc", not as -a -b -c.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(globalOptions());
    parser.addOptions(verb.options);
    // QCommandLineParser treats the first element as the program name, so name is put in front of
    // the arguments.
    if (!parser.parse(QStringList(name) + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        // unknownOptionNames() gives names without dashes, so the dash is found again in args.
        if (!unknown.isEmpty()) {
            // As it was typed: "-x" or "--x", with or without "=value".
            QString option = QStringLiteral("--") + unknown.first();
            // The error shows "--" by default, and a single dash if some argument is exactly "-x"
            // or starts with "-x=". Example: "-frob=1" is reported as "-frob".
            for (const QString &arg : args) {
                const QString single = QLatin1Char('-') + unknown.first();
                if (arg == single || arg.startsWith(single + QLatin1Char('=')))
                    option = single;
            }
            return invocation.usageError(QStringLiteral("unknown option %1").arg(CliText::quoted(option)));
        }
        // The parser's message is made to match these messages: no final period, double quotes,
        // and a lowercase first letter.
        QString error = parser.errorText();
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        error.replace(QLatin1Char('\''), QLatin1Char('"'));
        if (!error.isEmpty())
            error[0] = error.at(0).toLower();
        return invocation.usageError(error);
    }
    // Help is checked before version, so with both set only the help is printed.
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, verbHelp(verb));
        return ExitCode::Ok;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("%1 %2\n").arg(name, versionText));
        return ExitCode::Ok;
    }
    // Without -v, debug messages of Qt's default logging category are turned off for the rest of
    // the run.
    if (!invocation.verbose())
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    const QStringList positional = parser.positionalArguments();
    const QStringList expected = verb.arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The missing argument is named from the verb's argument words at the first missing position,
    // without brackets or "...". Example: for "ACCOUNT [FILE]..." with nothing given, the message
    // is "missing ACCOUNT". Past the end of the words it says "an argument".
    if (positional.size() < verb.minArguments) {
        QString missing = expected.value(int(positional.size()), QStringLiteral("an argument"));
        missing.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1String("..."));
        return invocation.usageError(QStringLiteral("missing %1").arg(missing));
    }
    // A negative maxArguments means no upper limit. The first surplus argument is quoted: with a
    // maximum of 1 and two given, it is positional.at(1).
    if (verb.maxArguments >= 0 && positional.size() > verb.maxArguments) {
        return invocation.usageError(QStringLiteral("unexpected argument %1")
                                         .arg(CliText::quoted(positional.at(verb.maxArguments))));
    }
    // The buses are checked only if an application object already exists; otherwise the check is
    // skipped and the handler runs straight away.
    if (QCoreApplication::instance()) {
        const int buses = invocation.requireBuses();
        if (buses != ExitCode::Ok)
            return buses;
    }
    // The handler's return value becomes the program's exit code.
    return handlers.value(verb.name)(invocation);
}

int CommandLine::runHelper(const Verb &verb, char **argv) const
{
    // The path is empty when setHelperProgram() was not called for this program.
    const QString path = helperPrograms.value(verb.program);
    const QByteArray file = QFile::encodeName(path);
    // execv() replaces this process with the helper, with the same argv, argv[0] included. It
    // returns only on failure, and then errno holds the reason.
    if (!path.isEmpty())
        ::execv(file.constData(), argv);
    // A program outside its installed tree and its build tree has no helper beside it.
    const QString reason = path.isEmpty() ? QStringLiteral("it is found only beside an installed %1 or in its build "
                                                           "tree")
                                                .arg(name)
                                          : QString::fromLocal8Bit(std::strerror(errno));
    // The path goes through oneLine(), since it comes from outside; "?" stands for a helper that
    // has no path.
    print(stderr, QStringLiteral("%1: %2: cannot run %3 (%4): %5\n")
                      .arg(name, verb.name, verb.program,
                           path.isEmpty() ? QStringLiteral("?") : CliText::oneLine(path), reason));
    return ExitCode::Failure;
}

int CommandLine::usageError(const QString &message, const QString &helpFor) const
{
    // helpFor points the hint at a group's help; an empty value points it at the program's help.
    const QString command = helpFor.isEmpty() ? name : name + QLatin1Char(' ') + helpFor;
    print(stderr, QStringLiteral("%1: %2\nTry \"%3 --help\" for more information.\n")
                      .arg(name, CliText::oneLine(message), command));
    return ExitCode::Usage;
}

QString CommandLine::synopsis(const Verb &verb) const
{
    QString text = name + QLatin1Char(' ') + verb.name;
    if (!verb.options.isEmpty())
        text += QLatin1String(" [OPTION]...");
    if (!verb.arguments.isEmpty())
        text += QLatin1Char(' ') + verb.arguments;
    return text;
}

QString CommandLine::programHelp() const
{
    // "[VERB] " appears in the usage line only when the table has groups.
    QString text = QStringLiteral("Usage: %1 [OPTION]... COMMAND %2[ARGUMENT]...\n\n")
                       .arg(name, groupList.isEmpty() ? QString() : QStringLiteral("[VERB] "));
    text += wrappedLines(descriptionText) + QLatin1String("\n\nCommands:\n");
    for (const VerbGroup &candidate : groupList)
        text += row(candidate.name + QLatin1String(" VERB"), candidate.summary);
    for (const Verb &candidate : verbList) {
        // Verbs with a space in their name belong to a group and are listed in its help, not here.
        if (!candidate.name.contains(QLatin1Char(' ')))
            text += row(candidate.name + (candidate.arguments.isEmpty() ? QString() : QLatin1Char(' ') + candidate.arguments),
                        candidate.summary);
    }
    text += QLatin1Char('\n') + optionsSection(globalOptions());
    if (!groupList.isEmpty()) {
        text += QStringLiteral("\nEach command and verb has its own help: \"%1 COMMAND --help\",\n"
                               "\"%1 COMMAND VERB --help\".\n").arg(name);
    } else {
        text += QStringLiteral("\nEach command has its own help: \"%1 COMMAND --help\".\n").arg(name);
    }
    if (!notesText.isEmpty())
        text += QLatin1Char('\n') + wrappedLines(notesText);
    return text;
}

QString CommandLine::groupHelp(const VerbGroup &verbGroup) const
{
    QString text = QStringLiteral("Usage: %1 %2 VERB [OPTION]... [ARGUMENT]...\n\n").arg(name, verbGroup.name);
    text += verbGroup.description + QLatin1String("\n\nVerbs:\n");
    // The trailing space keeps a group from matching verbs of another group whose name begins with
    // the same letters.
    const QString prefix = verbGroup.name + QLatin1Char(' ');
    for (const Verb &candidate : verbList) {
        if (candidate.name.startsWith(prefix)) {
            QString left = candidate.name.mid(prefix.size());
            if (!candidate.arguments.isEmpty())
                left += QLatin1Char(' ') + candidate.arguments;
            text += row(left, candidate.summary);
        }
    }
    text += QStringLiteral("\nEach verb has its own help: \"%1 %2 VERB --help\".\n").arg(name, verbGroup.name);
    if (!verbGroup.notes.isEmpty())
        text += QLatin1Char('\n') + wrappedLines(verbGroup.notes);
    return text;
}

QString CommandLine::verbHelp(const Verb &verbRow) const
{
    QString text = QStringLiteral("Usage: %1\n\n").arg(synopsis(verbRow));
    QString summary = verbRow.summary;
    // The summary is written as a sentence here: capitalised first letter and a final period.
    if (!summary.isEmpty())
        summary[0] = summary.at(0).toUpper();
    text += wrapped(summary + QLatin1Char('.'), 0, 0) + QLatin1Char('\n');
    if (!verbRow.description.isEmpty())
        text += QLatin1Char('\n') + wrappedLines(verbRow.description);
    // The verb's own options come before the global ones.
    text += QLatin1Char('\n') + optionsSection(verbRow.options + globalOptions());
    // A verb of a group gets the group's notes, and a verb whose first word names no group gets
    // the program's notes. A one-word verb whose name is also a group's name gets neither.
    const VerbGroup *owner = group(verbRow.name.section(QLatin1Char(' '), 0, 0));
    if (owner && !owner->notes.isEmpty() && verbRow.name.contains(QLatin1Char(' ')))
        text += QLatin1Char('\n') + wrappedLines(owner->notes);
    else if (!owner && !notesText.isEmpty())
        text += QLatin1Char('\n') + wrappedLines(notesText);
    return text;
}

QString CommandLine::allHelp() const
{
    // Each help starts after a line that begins with a form feed, followed by the words it is for.
    const QString separator(QLatin1Char('\f'));
    QString text = separator + QLatin1Char('\n') + programHelp();
    for (const VerbGroup &verbGroup : groupList) {
        text += separator + verbGroup.name + QLatin1Char('\n') + groupHelp(verbGroup);
        const QString prefix = verbGroup.name + QLatin1Char(' ');
        for (const Verb &candidate : verbList) {
            if (candidate.name.startsWith(prefix))
                text += separator + candidate.name + QLatin1Char('\n') + verbHelp(candidate);
        }
    }
    // Verbs without a group come last, after all the groups, as in the program's help.
    for (const Verb &candidate : verbList) {
        if (!candidate.name.contains(QLatin1Char(' ')))
            text += separator + candidate.name + QLatin1Char('\n') + verbHelp(candidate);
    }
    return text;
}
