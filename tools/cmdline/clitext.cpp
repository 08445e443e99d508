/*
 * Reads and writes the text that command-line programs exchange with people: booleans to and from
 * words, a credential cut to its first four characters and its length, and text from outside
 * escaped so that control characters reach the terminal only as escapes. quoted() and oneLine()
 * share appendEscaped(), so both escape controls the same way; quoted() also escapes the double
 * quote and backslash and adds the quotes. suggestion() picks the closest name by edit distance.
 */
#include "clitext.h"

#include <QStringList>
#include <QVector>

namespace {

// Edits (insert, delete, replace) from a to b.
int distance(const QString &a, const QString &b)
{
    // Two rows of the edit table are enough: previous[j] is the cost of turning the first i-1
    // characters of a into the first j of b. Row 0 costs j insertions.
    QVector<int> previous(int(b.size()) + 1);
    QVector<int> current(int(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = qMin(qMin(previous[j] + 1, current[j - 1] + 1), substitution);
        }
        // The row just filled becomes the previous one, so after the last i the answer is in
        // previous. When a is empty the loop never runs and the result is b.size(). Example: "lst"
        // to "list" gives 1, one insertion.
        std::swap(previous, current);
    }
    return previous[int(b.size())];
}

}

bool CliText::parseBool(const QString &text, bool *ok)
{
    // Matching is on the lowercased text, so "YES" and "On" are accepted. Any other word sets *ok
    // to false and returns false, so callers must check ok.
    const QString value = text.toLower();
    *ok = true;
    if (value == QLatin1String("true") || value == QLatin1String("on") || value == QLatin1String("yes")
        || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("off") || value == QLatin1String("no")
        || value == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

QString CliText::onOff(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

QString CliText::trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString CliText::masked(const QString &credential)
{
    // Example: "abcdefgh" becomes "abcd... (8 characters)". A credential of four characters or
    // fewer is shown whole.
    return credential.left(4) + QStringLiteral("... (%1 characters)").arg(credential.size());
}

namespace {

// Appends \a c to \a out, a control character as its C escape. The C1
// controls count too: a terminal takes U+009B as the start of a sequence,
// as it takes ESC [.
void appendEscaped(QString &out, QChar c)
{
    if (c == QLatin1Char('\n'))
        out += QLatin1String("\\n");
    else if (c == QLatin1Char('\t'))
        out += QLatin1String("\\t");
    else if (c == QLatin1Char('\r'))
        out += QLatin1String("\\r");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else if (c.category() == QChar::Other_Control)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
        out += c;
}

}

QString CliText::quoted(const QString &text)
{
    QString result(QLatin1Char('"'));
    // Reserves only the unescaped size plus the two quotes; escapes grow the string past it.
    result.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\') + c;
        else
            appendEscaped(result, c);
    }
    return result + QLatin1Char('"');
}

QString CliText::oneLine(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        appendEscaped(result, c);
    return result;
}

QString CliText::suggestion(const QString &word, const QStringList &candidates)
{
    QString best;
    // Starting at 3 means only distances 0 to 2 can win. The strict < keeps the earlier candidate
    // on a tie. Example: "stauts" against "status" costs 2 substitutions, so it is suggested.
    int bestDistance = 3;
    for (const QString &candidate : candidates) {
        const int d = distance(word, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    // best stays empty when no candidate came within two edits.
    return best.isEmpty() ? QString() : QStringLiteral("; did you mean \"%1\"?").arg(best);
}
