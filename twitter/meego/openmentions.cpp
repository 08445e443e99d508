/*
 * Re-emits the bus call openMentions as showMentions, which carries no arguments.
 */
#include "openmentions.h"

OpenMentions::OpenMentions(QObject *parent) : QObject(parent) {}

void OpenMentions::openMentions()
{
    Q_EMIT showMentions();
}
