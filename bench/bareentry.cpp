/*
 * Defines BareEntry, whose two slots ignore their arguments and do nothing.
 */
#include "bareentry.h"

BareEntry::BareEntry(QObject *parent) : QObject(parent) {}

void BareEntry::showItem(QString id)
{
    Q_UNUSED(id)
}

void BareEntry::openView(QString view, QString id)
{
    Q_UNUSED(view)
    Q_UNUSED(id)
}
