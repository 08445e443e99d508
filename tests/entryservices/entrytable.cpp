/*
 * Builds the single table of entry services for the library chosen at build time, and predicts
 * from it what socialctl and the UI adapter print. makeLibrary pairs each key of the generated
 * table (name and path) with what the tests expect of that row: bus method, parameters, UI signal,
 * log format, "registered already" line, a factory for the message object, its slot and its
 * signal. entryLibrary builds the table on first use and hands out one const reference. EntryRow
 * formats the expected lines of a call from its arguments, and EntryLibrary derives the serving
 * line, the skipped-name lines and a marker row from a list of taken row indexes.
 */
#include "entrytable.h"

#include <QObject>

#if defined(LIBRARY_TWITTER)
#include "eventfeedmessage.h"
#include "opencomposemessage.h"
#include "opendirectmessage.h"
#include "opendirectmessages.h"
#include "openmention.h"
#include "openmentions.h"
#include "openprofilemessage.h"
#include "twentryservices.h"
namespace Generated = TwEntryServices;
#elif defined(LIBRARY_FACEBOOK)
#include "eventfeedmessage.h"
#include "facebookmessage.h"
#include "fbentryservices.h"
#include "opencomposemessage.h"
#include "openprofilemessage.h"
namespace Generated = FbEntryServices;
#else
#error "Build with LIBRARY_TWITTER or LIBRARY_FACEBOOK"
#endif

namespace {

// Instantiated once per message class so each row holds a plain function pointer; the object has
// no parent, so the caller owns and deletes it.
template <class Message>
QObject *make()
{
    return new Message(nullptr);
}

// The row \a key of the generated table, with what the tests expect of it.
EntryRow row(Generated::Row key, const char *method, const QStringList &params, const char *signal, const char *log,
             const QString &registeredAlready, QObject *(*create)(), const char *slot, const char *messageSignal)
{
    // Only name and path come from Generated::Rows; the order of the row() calls below, not the
    // generated keys, sets the indexes the tests use.
    return {QLatin1String(Generated::Rows[key].name), QLatin1String(Generated::Rows[key].path),
            QLatin1String(method), params, QLatin1String(signal), QLatin1String(log), registeredAlready, create,
            slot, messageSignal};
}

EntryLibrary makeLibrary()
{
    namespace G = Generated;
    const QStringList id{QStringLiteral("id")};
#if defined(LIBRARY_TWITTER)
    // For Twitter every taken row's debug line is this same text, without the name.
    const QString skipped = QStringLiteral("TwUiMeego REGISTERED ALREADY");
    const QStringList screenName{QStringLiteral("screenName")};
    return {QStringLiteral("twitter"), QStringLiteral("TwUiMeego"), QStringLiteral("Twitter entry names"), {
        row(G::Eventfeed, "showItem", id, "showFeedItem", "Got showItem message. Id: \"%1\"", skipped,
            make<EventFeedMessage>, "showItem", SIGNAL(showFeedItem(QString))),
        row(G::Openprofiletw, "openProfileTwitter", screenName, "showProfile",
            "Got openProfileTwitter message. Id: \"%1\"", skipped, make<OpenProfileMessage>, "openProfileTwitter",
            SIGNAL(showProfile(QString))),
        row(G::Opencomposetw, "openComposeTwitter", screenName, "showCompose",
            "Got openComposeTwitter message. Id: \"%1\"", skipped, make<OpenComposeMessage>, "openComposeTwitter",
            SIGNAL(showCompose(QString))),
        // The adaptors of these four emit the message object's signal: no log line.
        row(G::Openmsgtw, "showMessage", screenName + id, "showMessage", "", skipped, make<OpenDirectMessage>,
            "openMessage", SIGNAL(showMessage(QString,QString))),
        row(G::Openmsgstw, "showDirectMessages", {}, "showDirectMessages", "", skipped, make<OpenDirectMessages>,
            "openDirectMessages", SIGNAL(showDirectMessages())),
        row(G::Openmentiontw, "showMention", id, "showMention", "", skipped, make<OpenMention>, "openMention",
            SIGNAL(showMention(QString))),
        row(G::Openmentionstw, "showMentions", {}, "showMentions", "", skipped, make<OpenMentions>, "openMentions",
            SIGNAL(showMentions())),
    }};
#else
    // For Facebook each row appends its own name to this text, so registeredAlreadyLines can tell
    // the rows apart.
    const QString skipped = QStringLiteral("FbUiMeego REGISTERED ALREADY");
    return {QStringLiteral("facebook"), QStringLiteral("FbUiMeego"), QStringLiteral("Facebook entry names"), {
        // The debug line of a name owned elsewhere names it, with a colon on the first row only.
        row(G::Eventfeed, "showItem", id, "showFeedItem", "Got showItem message. Id: \"%1\"",
            skipped + QStringLiteral(": ") + G::Rows[G::Eventfeed].name, make<EventFeedMessage>, "showItem",
            SIGNAL(showFeedItem(QString))),
        row(G::Openprofilefb, "openProfileFacebook", id, "showProfile", "Got openProfileFacebook message. Id: \"%1\"",
            skipped + QLatin1Char(' ') + G::Rows[G::Openprofilefb].name, make<OpenProfileMessage>,
            "openProfileFacebook", SIGNAL(showProfile(QString))),
        // The message object's showComposeMessage becomes the UI's showMessageCompose.
        row(G::Opencomposefb, "openComposeMessage", id, "showMessageCompose",
            "Got openComposeMessage message. Id: \"%1\"", skipped + QLatin1Char(' ') + G::Rows[G::Opencomposefb].name,
            make<OpenComposeMessage>, "openComposeMessage", SIGNAL(showComposeMessage(QString))),
        // The whole line is one quoted string.
        row(G::Facebook, "openView", {QStringLiteral("view"), QStringLiteral("id")}, "openView",
            "\"Got openView message. View: %1 Id: %2\"", skipped + QLatin1Char(' ') + G::Rows[G::Facebook].name,
            make<FacebookMessage>, "openView", SIGNAL(openViewSignal(QString,QString))),
    }};
#endif
}

}

const EntryLibrary &entryLibrary()
{
    // A function-local static: built on the first call, then the same object for the life of the
    // process, so references to its rows stay valid.
    static const EntryLibrary library = makeLibrary();
    return library;
}

QString EntryRow::relayLine(const QStringList &args) const
{
    // Each argument is appended quoted and unescaped: signal showMessage with {"ann", "m-5"} gives
    // `showMessage "ann" "m-5"`, and with no arguments the line is just the signal.
    QString line = signal;
    for (const QString &arg : args)
        line += QStringLiteral(" \"%1\"").arg(arg);
    return line;
}

QStringList EntryRow::logLines(const QStringList &args) const
{
    // Rows whose adaptor emits the message object's signal directly have an empty log, so a call
    // prints only its relay line.
    if (log.isEmpty())
        return {};
    // Filled in one pass, as the library does: an argument holding "%1" stays as it is.
    return {args.size() == 2 ? log.arg(args.at(0), args.at(1)) : log.arg(args.value(0))};
}

QStringList EntryRow::callLines(const QStringList &args) const
{
    // The log line comes first, the order in which a verbose server prints them.
    return logLines(args) << relayLine(args);
}

bool EntryRow::isRelayLine(const QString &line) const
{
    // The quote after the space keeps similar signals apart: `showMentions` is not a relay line of
    // showMention, and `showMessageCompose "x"` is not one of showMessage.
    return line == signal || line.startsWith(signal + QStringLiteral(" \""));
}

QStringList EntryRow::sampleArgs() const
{
    // Trimmed to the parameter count: no parameters give an empty list, one gives {"t-1"}, two
    // give both.
    const QStringList samples{QStringLiteral("t-1"), QStringLiteral("m-5")};
    return samples.mid(0, params.size());
}

QList<int> EntryLibrary::allRows() const
{
    QList<int> all;
    for (int row = 0; row < rows.size(); ++row)
        all << row;
    return all;
}

int EntryLibrary::markerRow(const QList<int> &taken) const
{
    // Only a row with parameters qualifies, since the marker call carries arguments; -1 if every
    // such row is taken.
    for (int row = 0; row < rows.size(); ++row)
        if (!taken.contains(row) && !rows.at(row).params.isEmpty())
            return row;
    return -1;
}

bool EntryLibrary::isRelayLine(const QString &line) const
{
    for (const EntryRow &row : rows)
        if (row.isRelayLine(line))
            return true;
    return false;
}

QString EntryLibrary::servingLine(const QList<int> &taken) const
{
    QStringList names;
    for (int row : taken)
        names << rows.at(row).name;
    // The count line uses the member this->names, while the local names holds the taken rows'
    // names; with 7 rows and 2 taken it reads "serving 5 of 7 ..." followed by the suffix below.
    QString line =
        QStringLiteral("serving %1 of %2 %3").arg(rows.size() - taken.size()).arg(rows.size()).arg(this->names);
    // The suffix lists the taken names in the order of taken, and only when there are some.
    if (!taken.isEmpty())
        line += QStringLiteral("; taken by another process: ") + names.join(QStringLiteral(", "));
    return line;
}

QStringList EntryLibrary::registeredAlreadyLines(const QList<int> &taken) const
{
    QStringList lines;
    // One line per index in taken, in that order, repeated if an index appears twice.
    for (int row : taken)
        lines << rows.at(row).registeredAlready;
    return lines;
}
