#include "mgraphicsviewaccessible.h"

#include "maccessible.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>

MGraphicsViewAccessible::MGraphicsViewAccessible(QGraphicsView *view)
    : QAccessibleWidget(view, view->isWindow() ? QAccessible::Window : QAccessible::Client)
{
}

QGraphicsView *MGraphicsViewAccessible::view() const
{
    return static_cast<QGraphicsView *>(object());
}

QList<QObject *> MGraphicsViewAccessible::pages() const
{
    QList<QObject *> found;
    QGraphicsScene *scene = isValid() ? view()->scene() : nullptr;
    if (!scene)
        return found;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (!item->parentItem() && item->isVisible() && MAccessible::isAnnounced(item))
            found << item->toGraphicsObject();
    }
    return found;
}

int MGraphicsViewAccessible::childCount() const
{
    return pages().size();
}

QAccessibleInterface *MGraphicsViewAccessible::child(int index) const
{
    return QAccessible::queryAccessibleInterface(pages().value(index));
}

int MGraphicsViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? pages().indexOf(child->object()) : -1;
}

QAccessibleInterface *MGraphicsViewAccessible::childAt(int x, int y) const
{
    for (QObject *page : pages()) {
        QAccessibleInterface *each = QAccessible::queryAccessibleInterface(page);
        if (each && each->rect().contains(x, y))
            return each;
    }
    return nullptr;
}

QAccessibleInterface *MGraphicsViewAccessible::focusChild() const
{
    QGraphicsScene *scene = isValid() ? view()->scene() : nullptr;
    QGraphicsItem *focus = scene ? scene->focusItem() : nullptr;
    if (!focus || !MAccessible::isAnnounced(focus))
        return nullptr;
    return QAccessible::queryAccessibleInterface(focus->toGraphicsObject());
}
