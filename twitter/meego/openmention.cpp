/*
 * Re-emits the bus call openMention as showMention with the same id.
 */
#include "openmention.h"

OpenMention::OpenMention(QObject *parent) : QObject(parent) {}

void OpenMention::openMention(const QString &id)
{
    Q_EMIT showMention(id);
}
