/*
 * Re-emits the bus call openDirectMessages as showDirectMessages, which carries no arguments.
 */
#include "opendirectmessages.h"

OpenDirectMessages::OpenDirectMessages(QObject *parent) : QObject(parent) {}

void OpenDirectMessages::openDirectMessages()
{
    Q_EMIT showDirectMessages();
}
