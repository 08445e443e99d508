/*
 * Presents a QGraphicsView to assistive technology. Its children are the pages of its scene, in
 * the order MAccessible lists them, and its focus child is the scene's announced focus item. A
 * top-level view reports the Window role, an embedded one Client. Like the item interfaces, it
 * reports its creation and destruction to MAccessible.
 */
#include "mgraphicsviewaccessible.h"

#include "maccessible.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>

MGraphicsViewAccessible::MGraphicsViewAccessible(QGraphicsView *view)
    : QAccessibleWidget(view, view->isWindow() ? QAccessible::Window : QAccessible::Client)
{
    MAccessible::interfaceMade(view);
}

MGraphicsViewAccessible::~MGraphicsViewAccessible()
{
    MAccessible::interfaceGone(object());
}

QGraphicsView *MGraphicsViewAccessible::view() const
{
    return static_cast<QGraphicsView *>(object());
}

int MGraphicsViewAccessible::childCount() const
{
    return isValid() ? MAccessible::pages(view()).size() : 0;
}

QAccessibleInterface *MGraphicsViewAccessible::child(int index) const
{
    return isValid() ? QAccessible::queryAccessibleInterface(MAccessible::pages(view()).value(index)) : nullptr;
}

int MGraphicsViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!isValid() || !child)
        return -1;
    // qobject_cast yields null for a child that is not a graphics widget, which is then looked up
    // as null among the pages.
    return MAccessible::pages(view()).indexOf(qobject_cast<QGraphicsWidget *>(child->object()));
}

QAccessibleInterface *MGraphicsViewAccessible::childAt(int x, int y) const
{
    for (QGraphicsWidget *page : isValid() ? MAccessible::pages(view()) : QList<QGraphicsWidget *>()) {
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
    // Unlike the item interface, any announced focus item in the scene counts, however deep it
    // sits.
    if (!focus || !MAccessible::isAnnounced(focus))
        return nullptr;
    return QAccessible::queryAccessibleInterface(focus->toGraphicsObject());
}
