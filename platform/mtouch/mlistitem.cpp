#include "mlistitem.h"

#include <QGraphicsSceneMouseEvent>

MListItem::MListItem(QGraphicsItem *parent)
    : MStylableWidget(parent)
{
}

MListItem::~MListItem() = default;

void MListItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Presses on the item's own buttons never get here: they take them. The
    // accepted press makes the release come here too.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void MListItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (rect().contains(event->pos()))
        emit clicked();
}
