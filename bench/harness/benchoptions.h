#pragma once

#include "pairedsamples.h"

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

// A benchmark's command line. Every benchmark takes
//   --quick            fewer rounds (a smoke run; numbers are noisier)
//   --rounds N         rounds of each measurement instead of its default
//   --profile SIDE     "ours" or "bare": only that side runs, no ratios (for perf or valgrind)
// and --help and --version; a benchmark declares its own options before parse().
class BenchOptions
{
public:
    explicit BenchOptions(const QString &about);

    // A positive whole number, --NAME N, \a defaultValue when not given.
    void addNumber(const QString &name, const QString &description, int defaultValue);
    // A text, --NAME VALUE, \a defaultValue when not given.
    void addText(const QString &name, const QString &description, const QString &valueName,
                 const QString &defaultValue = QString());

    // Reads \a arguments (the program's name first). For a command line it
    // does not take, false, with what is wrong on one line of standard error.
    bool parse(const QStringList &arguments);
    // True for --help or --version, which answer() answers, ending the
    // process; it needs the application object.
    bool asksForHelp() const;
    [[noreturn]] void answer();

    // What the benchmark times; its first line is the title.
    QString about() const { return parser.applicationDescription(); }

    bool quick() const { return isQuick; }
    // --rounds N if given, else \a quickRounds with --quick, else \a fullRounds.
    int rounds(int fullRounds, int quickRounds) const;
    PairedSamples::Sides profile() const { return profiled; }
    bool profiling() const { return profiled != PairedSamples::Both; }

    int number(const QString &name) const { return numbers.value(name); }
    QString text(const QString &name) const { return parser.value(name); }
    bool isSet(const QString &name) const { return parser.isSet(name); }

private:
    bool fail(const QString &message) const;

    QCommandLineParser parser;
    QStringList numberNames;
    QHash<QString, int> numbers;
    bool isQuick = false;
    int roundsGiven = 0;
    PairedSamples::Sides profiled = PairedSamples::Both;
};
