#ifndef CHATCOMMAND_H
#define CHATCOMMAND_H

#include <QStringList>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "chat" command: the messaging application's inbox, opened
 * through libsocialkit's Helper::openChatApplication.
 */
class ChatCommand
{
public:
    ChatCommand();

    int run(Invocation &invocation);

private:
    QTextStream out;
};

#endif
