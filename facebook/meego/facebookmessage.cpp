#include "facebookmessage.h"

#include "entrylog.h"

#include <QDebug>

FacebookMessage::FacebookMessage(QObject *parent) : QObject(parent) {}

void FacebookMessage::openView(QString view, QString id)
{
    // Both filled in one pass: a view name that holds "%1" must not swallow the id.
    qCDebug(entryLog) << QStringLiteral("Got openView message. View: %1 Id: %2").arg(view, id);
    Q_EMIT openViewSignal(view, id);
}
