/*
 * Wraps QCommandLineParser with the options every benchmark takes. addNumber() records each
 * declared number so that parse() can check it; parse() reads --quick, --rounds, --profile and
 * every number. Any rejected value prints one line and makes parse() return false.
 */
#include "benchoptions.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const QString QuickName = QStringLiteral("quick");
const QString RoundsName = QStringLiteral("rounds");
const QString ProfileName = QStringLiteral("profile");

// A positive whole number, or 0.
int positive(const QString &text)
{
    // Non-numbers, zero and negatives all give 0, which callers treat as invalid. For example,
    // "12" gives 12, while "-3" and "x" give 0.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

BenchOptions::BenchOptions(const QString &about)
{
    parser.setApplicationDescription(about);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QuickName, QStringLiteral("Fewer rounds: a smoke run, its numbers noisier.")},
        {RoundsName, QStringLiteral("Rounds of each measurement instead of its default."), QStringLiteral("N")},
        {ProfileName,
         QStringLiteral("Runs only SIDE (ours or bare), rounds times, and prints no ratios: for perf or valgrind."),
         QStringLiteral("SIDE")},
    });
}

void BenchOptions::addNumber(const QString &name, const QString &description, int defaultValue)
{
    // The default is passed as text, so an option not given still goes through positive() in
    // parse(); a default of 0 would fail there.
    parser.addOption({name, description, QStringLiteral("N"), QString::number(defaultValue)});
    numberNames << name;
}

void BenchOptions::addText(const QString &name, const QString &description, const QString &valueName,
                           const QString &defaultValue)
{
    parser.addOption({name, description, valueName, defaultValue});
}

bool BenchOptions::parse(const QStringList &arguments)
{
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help and version return before the other checks so that exec() can answer them even with
    // other arguments wrong.
    if (asksForHelp())
        return true;
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    isQuick = parser.isSet(QuickName);
    // roundsGiven is assigned inside the test. It stays 0 when --rounds is absent, letting
    // rounds() fall back to its defaults.
    if (parser.isSet(RoundsName) && !(roundsGiven = positive(parser.value(RoundsName))))
        return fail(QStringLiteral("--rounds takes a positive whole number, not \"%1\"").arg(parser.value(RoundsName)));
    if (parser.isSet(ProfileName)) {
        const QString side = parser.value(ProfileName);
        if (side == QLatin1String("ours"))
            profiled = PairedSamples::OursOnly;
        else if (side == QLatin1String("bare"))
            profiled = PairedSamples::BareOnly;
        else
            return fail(QStringLiteral("--profile takes ours or bare, not \"%1\"").arg(side));
    }
    // A value is stored only after it passes, so number() of an undeclared or unparsed name
    // returns 0.
    for (const QString &name : numberNames) {
        const int value = positive(parser.value(name));
        if (!value)
            return fail(QStringLiteral("--%1 takes a positive whole number, not \"%2\"").arg(name, parser.value(name)));
        numbers.insert(name, value);
    }
    return true;
}

bool BenchOptions::asksForHelp() const
{
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

void BenchOptions::answer()
{
    // showVersion() exits the process, so showHelp() runs only for --help; it exits with status 0.
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp(0);
}

int BenchOptions::rounds(int fullRounds, int quickRounds) const
{
    // For example, --quick --rounds 5 gives 5, and --quick alone gives quickRounds.
    return roundsGiven ? roundsGiven : isQuick ? quickRounds : fullRounds;
}

bool BenchOptions::fail(const QString &message) const
{
    // Returns false so that parse() can reject with a single return fail(...).
    std::fprintf(stderr, "%s: %s (see --help)\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message));
    return false;
}
