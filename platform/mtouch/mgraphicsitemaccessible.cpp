/*
 * Base accessible interface for touch widgets. It places the widget in the tree through
 * MAccessible's container, view and children lookups, and maps the widget's scene bounds to the
 * screen. It derives the shared states from visibility, the enabled flag, focus and the view's
 * visible area. Construction and destruction each report to MAccessible. Every query checks
 * isValid() first, so an interface that outlives its widget answers with null, zero or an invalid
 * state.
 */
#include "mgraphicsitemaccessible.h"

#include "maccessible.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QWidget>
#include <QWindow>

MGraphicsItemAccessible::MGraphicsItemAccessible(QGraphicsWidget *widget)
    : QAccessibleObject(widget)
{
    MAccessible::interfaceMade(widget);
}

MGraphicsItemAccessible::~MGraphicsItemAccessible()
{
    MAccessible::interfaceGone(object());
}

QGraphicsWidget *MGraphicsItemAccessible::widget() const
{
    return static_cast<QGraphicsWidget *>(object());
}

QAccessibleInterface *MGraphicsItemAccessible::parent() const
{
    if (!isValid())
        return nullptr;
    // A widget with an announced container hangs under that container; otherwise it hangs directly
    // under its graphics view's interface.
    if (QGraphicsWidget *holder = MAccessible::container(widget()))
        return QAccessible::queryAccessibleInterface(holder);
    return QAccessible::queryAccessibleInterface(MAccessible::view(widget()));
}

int MGraphicsItemAccessible::childCount() const
{
    return isValid() ? MAccessible::children(widget()).size() : 0;
}

QAccessibleInterface *MGraphicsItemAccessible::child(int index) const
{
    if (!isValid())
        return nullptr;
    // QList::value() yields null for an index out of range, so a bad index gives a null interface.
    return QAccessible::queryAccessibleInterface(MAccessible::children(widget()).value(index));
}

int MGraphicsItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!isValid() || !child)
        return -1;
    return MAccessible::children(widget()).indexOf(static_cast<QGraphicsWidget *>(child->object()));
}

QAccessibleInterface *MGraphicsItemAccessible::childAt(int x, int y) const
{
    // Children are tried in reading order and the first whose screen rectangle holds the point
    // wins; x and y are screen coordinates, like rect().
    for (int index = 0; index < childCount(); ++index) {
        QAccessibleInterface *each = child(index);
        if (each && each->rect().contains(x, y))
            return each;
    }
    return nullptr;
}

QAccessibleInterface *MGraphicsItemAccessible::focusChild() const
{
    if (!isValid() || !widget()->scene())
        return nullptr;
    QGraphicsItem *focus = widget()->scene()->focusItem();
    // The focus item may sit at any depth below this widget but is reported only if announced;
    // focus elsewhere in the scene gives null.
    if (!focus || !widget()->isAncestorOf(focus) || !MAccessible::isAnnounced(focus))
        return nullptr;
    return QAccessible::queryAccessibleInterface(focus->toGraphicsObject());
}

QRect MGraphicsItemAccessible::rect() const
{
    QGraphicsView *view = isValid() ? MAccessible::view(widget()) : nullptr;
    if (!view)
        return QRect();
    // The mapped polygon's bounding rectangle is taken, then the viewport's origin moves it to the
    // screen: an item at scene (10,20) sized 100x40, in a view mapping one to one whose viewport
    // starts at screen (300,200), gives (310,220) sized 100x40.
    const QRect inView = view->mapFromScene(widget()->sceneBoundingRect()).boundingRect();
    return QRect(view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

QWindow *MGraphicsItemAccessible::window() const
{
    QGraphicsView *view = isValid() ? MAccessible::view(widget()) : nullptr;
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessible::Role MGraphicsItemAccessible::role() const
{
    return QAccessible::Pane;
}

QString MGraphicsItemAccessible::text(QAccessible::Text) const
{
    return QString();
}

QAccessible::State MGraphicsItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QGraphicsWidget *item = widget();
    state.invisible = !item->isVisible();
    state.disabled = !item->isEnabled();
    state.focusable = bool(item->flags() & QGraphicsItem::ItemIsFocusable);
    state.focused = item->hasFocus();
    QGraphicsView *view = MAccessible::view(item);
    // A widget only partly inside the visible scene area still counts as on screen.
    state.offscreen = !view || !view->isVisible()
                      || !view->mapToScene(view->viewport()->rect()).boundingRect().intersects(item->sceneBoundingRect());
    return state;
}
