#ifndef CHATCOMMAND_H
#define CHATCOMMAND_H

#include <QStringList>
#include <QTextStream>

/*!
 * socialctl's "chat" command: the messaging application's inbox, opened
 * through libsocialkit's Helper::openChatApplication.
 */
class ChatCommand
{
public:
    ChatCommand();

    //! Runs the command with \a args (without "chat"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private:
    QTextStream out;
};

#endif
