/*
 * Defines BareEventFeed, whose one slot ignores its id and does nothing.
 */
#include "bareeventfeed.h"

BareEventFeed::BareEventFeed(QObject *parent) : QObject(parent) {}

void BareEventFeed::showItem(QString id)
{
    Q_UNUSED(id)
}
