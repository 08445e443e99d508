#ifndef CLITEXT_H
#define CLITEXT_H

#include <QString>
#include <QStringList>

/*!
 * How the programs write values and read them back: booleans, quoted text,
 * credentials.
 */
class CliText
{
public:
    //! true/false, on/off, yes/no, 1/0 (any case).
    static bool parseBool(const QString &text, bool *ok);
    static QString onOff(bool value);
    static QString trueFalse(bool value);
    //! Enough of a credential to recognise it, not to use it.
    static QString masked(const QString &credential);
    /*!
     * \a text in double quotes, on one line: backslash, double quote and
     * control characters are escaped as in C ("\n", "\x7f", "\u009b"). Every
     * text from outside (an argument, a file name, a file's content) is
     * written this way, so that it cannot steer the terminal.
     */
    static QString quoted(const QString &text);
    /*!
     * \a text on one line: control characters escaped as quoted() escapes
     * them, the rest as it is. For text from elsewhere inside a log line.
     */
    static QString oneLine(const QString &text);
    /*!
     * "; did you mean "X"?" for the candidate closest to \a word, when one is
     * within two typing slips of it; empty otherwise.
     */
    static QString suggestion(const QString &word, const QStringList &candidates);
};

#endif
