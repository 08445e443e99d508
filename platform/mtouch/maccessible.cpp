#include "maccessible.h"

#include "mbutton.h"
#include "mbuttonaccessible.h"
#include "mgraphicsitemaccessible.h"
#include "mgraphicsviewaccessible.h"
#include "mlabel.h"
#include "mlabelaccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <numeric>

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Asked from the most derived class upwards: the first answer for a class of ours wins.
    if (className == QLatin1String("MButton"))
        return new MButtonAccessible(static_cast<MButton *>(object));
    if (className == QLatin1String("MLabel"))
        return new MLabelAccessible(static_cast<MLabel *>(object));
    if (className == QLatin1String("MStylableWidget"))
        return new MGraphicsItemAccessible(static_cast<QGraphicsWidget *>(object));
    // Qt answers for a view at QAbstractScrollArea, a step later: ours shows the scene's pages.
    if (className == QLatin1String("QGraphicsView"))
        return new MGraphicsViewAccessible(static_cast<QGraphicsView *>(object));
    return nullptr;
}

void installFactory()
{
    QAccessible::installFactory(factory);
}

// Installed when the application is made, or at once when a plug-in brings the library later.
Q_COREAPP_STARTUP_FUNCTION(installFactory)

// What assistive technology was told: for each object it has seen, what it
// holds (empty for one that holds nothing); and the containers whose
// changes are yet to be told.
struct Told {
    QHash<QObject *, QList<QPointer<QObject>>> held;
    QList<QPointer<QObject>> dirty;
};
Q_GLOBAL_STATIC(Told, told)

void send(QObject *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

// Where \a item is in its scene.
QRectF area(const QGraphicsItem *item)
{
    return item->sceneBoundingRect();
}

} // namespace

bool MAccessible::isAnnounced(const QGraphicsItem *item)
{
    const QGraphicsObject *object = item ? item->toGraphicsObject() : nullptr;
    if (!object)
        return false;
    if (qobject_cast<const MButton *>(object))
        return true;
    if (auto *label = qobject_cast<const MLabel *>(object))
        return !label->text().isEmpty();
    return !item->parentItem() && qobject_cast<const MStylableWidget *>(object);
}

QList<QGraphicsWidget *> MAccessible::children(const QGraphicsItem *container)
{
    QList<QGraphicsWidget *> found;
    if (!container || qobject_cast<const MButton *>(container->toGraphicsObject())
        || qobject_cast<const MLabel *>(container->toGraphicsObject()))
        return found;
    // Through the rows and layouts in between, down to what is announced.
    QList<QGraphicsItem *> pending = container->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (isAnnounced(item))
            found << static_cast<QGraphicsWidget *>(item->toGraphicsObject());
        else
            pending << item->childItems();
    }
    return inReadingOrder(found);
}

QList<QGraphicsWidget *> MAccessible::focusOrder(const QGraphicsItem *page)
{
    QList<QGraphicsWidget *> found;
    QList<QGraphicsItem *> pending = page ? page->childItems() : QList<QGraphicsItem *>();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        if (!item->isVisible() || !item->isEnabled())
            continue;
        pending << item->childItems();
        auto *widget = qobject_cast<QGraphicsWidget *>(item->toGraphicsObject());
        if (widget && (widget->flags() & QGraphicsItem::ItemIsFocusable) && (widget->focusPolicy() & Qt::TabFocus))
            found << widget;
    }
    return inReadingOrder(found);
}

QList<QGraphicsWidget *> MAccessible::inReadingOrder(QList<QGraphicsWidget *> widgets)
{
    // Ties keep the order given: sorted by index after the position.
    QVector<int> byMiddle(widgets.size());
    std::iota(byMiddle.begin(), byMiddle.end(), 0);
    std::sort(byMiddle.begin(), byMiddle.end(), [&](int a, int b) {
        const qreal first = area(widgets.at(a)).center().y(), second = area(widgets.at(b)).center().y();
        return first != second ? first < second : a < b;
    });
    QList<QGraphicsWidget *> ordered;
    for (int first = 0; first < byMiddle.size();) {
        const QRectF row = area(widgets.at(byMiddle.at(first)));
        int end = first + 1;
        while (end < byMiddle.size() && area(widgets.at(byMiddle.at(end))).center().y() <= row.bottom())
            ++end;
        std::sort(byMiddle.begin() + first, byMiddle.begin() + end, [&](int a, int b) {
            const qreal left = area(widgets.at(a)).left(), right = area(widgets.at(b)).left();
            return left != right ? left < right : a < b;
        });
        for (int at = first; at < end; ++at)
            ordered << widgets.at(byMiddle.at(at));
        first = end;
    }
    return ordered;
}

QGraphicsWidget *MAccessible::container(const QGraphicsItem *item)
{
    for (QGraphicsItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (isAnnounced(up))
            return static_cast<QGraphicsWidget *>(up->toGraphicsObject());
    }
    return nullptr;
}

QGraphicsView *MAccessible::view(const QGraphicsItem *item)
{
    if (!item || !item->scene() || item->scene()->views().isEmpty())
        return nullptr;
    return item->scene()->views().first();
}

MLabel *MAccessible::nameLabel(const MButton *button)
{
    QGraphicsItem *parent = button ? button->parentItem() : nullptr;
    if (!parent)
        return nullptr;
    MLabel *onRow = nullptr;
    const qreal middle = area(button).center().y();
    for (QGraphicsItem *sibling : parent->childItems()) {
        auto *label = qobject_cast<MLabel *>(sibling->toGraphicsObject());
        if (!label || label->text().isEmpty())
            continue;
        if (label->buddy() == button)
            return label;
        const QRectF span = area(label);
        if (!onRow && !label->buddy() && span.top() <= middle && middle <= span.bottom())
            onRow = label;
    }
    return onRow;
}

MButton *MAccessible::namedButton(const MLabel *label)
{
    if (!label)
        return nullptr;
    if (auto *buddy = qobject_cast<MButton *>(label->buddy()))
        return buddy;
    QGraphicsItem *parent = label->parentItem();
    if (!parent)
        return nullptr;
    for (QGraphicsItem *sibling : parent->childItems()) {
        auto *button = qobject_cast<MButton *>(sibling->toGraphicsObject());
        if (button && button->text().isEmpty() && nameLabel(button) == label)
            return button;
    }
    return nullptr;
}

QList<QGraphicsWidget *> MAccessible::pages(const QGraphicsView *view)
{
    QList<QGraphicsWidget *> found;
    QGraphicsScene *scene = view ? view->scene() : nullptr;
    if (!scene)
        return found;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (!item->parentItem() && item->isVisible() && isAnnounced(item))
            found << static_cast<QGraphicsWidget *>(item->toGraphicsObject());
    }
    return found;
}

QList<QObject *> MAccessible::heldBy(QObject *container)
{
    QList<QObject *> held;
    if (auto *view = qobject_cast<QGraphicsView *>(container)) {
        for (QGraphicsWidget *page : pages(view))
            held << page;
    } else if (auto *widget = qobject_cast<QGraphicsWidget *>(container)) {
        for (QGraphicsWidget *child : children(widget))
            held << child;
    }
    return held;
}

void MAccessible::interfaceMade(QObject *object)
{
    QList<QPointer<QObject>> held;
    for (QObject *child : heldBy(object))
        held << child;
    told()->held.insert(object, held);
}

void MAccessible::interfaceGone(QObject *object)
{
    // The application's last interfaces may go after this library's statics.
    if (!told.isDestroyed())
        told()->held.remove(object);
}

void MAccessible::checkedChanged(MButton *button)
{
    // Only what assistive technology has seen is news to it.
    if (!QAccessible::isActive() || !told()->held.contains(button))
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

void MAccessible::focusChanged(QGraphicsWidget *widget)
{
    // The focus is how assistive technology finds a widget: told whether seen before or not.
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    send(widget, QAccessible::Focus);
}

void MAccessible::visibilityChanged(QGraphicsWidget *widget)
{
    if (!QAccessible::isActive() || !widget->scene())
        return;
    if (QGraphicsWidget *holder = container(widget))
        childrenMayHaveChanged(holder);
    else if (!widget->parentItem())
        childrenMayHaveChanged(view(widget));
}

void MAccessible::sceneChanged(QGraphicsWidget *widget, bool leaving)
{
    if (!QAccessible::isActive() || widget->parentItem() || !isAnnounced(widget))
        return;
    QGraphicsView *shownIn = view(widget);
    if (!shownIn || !told()->held.contains(shownIn))
        return;
    if (leaving) {
        // Told now: a page leaving its scene is usually deleted right after.
        if (told()->held[shownIn].removeAll(widget) > 0)
            send(widget, QAccessible::ObjectDestroyed);
    } else {
        childrenMayHaveChanged(shownIn);
    }
}

void MAccessible::textChanged(MLabel *label, bool wasEmpty)
{
    if (!QAccessible::isActive() || !label->scene())
        return;
    // A label without text is not announced: one that gains or loses its text comes or goes.
    if (wasEmpty != label->text().isEmpty())
        childrenMayHaveChanged(container(label));
    else if (told()->held.contains(label))
        send(label, QAccessible::NameChanged);
    MButton *button = namedButton(label);
    if (button && told()->held.contains(button))
        send(button, QAccessible::NameChanged);
}

void MAccessible::childrenMayHaveChanged(QObject *container)
{
    Told *state = told();
    if (!container || !state->held.contains(container) || state->dirty.contains(container))
        return;
    // Gathered and told once from the event loop: a page built or shown at once is one change.
    state->dirty << container;
    if (state->dirty.size() == 1)
        QTimer::singleShot(0, QCoreApplication::instance(), &MAccessible::tellChildrenChanges);
}

void MAccessible::tellChildrenChanges()
{
    Told *state = told();
    const QList<QPointer<QObject>> dirty = state->dirty;
    state->dirty.clear();
    for (const QPointer<QObject> &container : dirty) {
        if (!container || !state->held.contains(container))
            continue;
        const QList<QObject *> now = heldBy(container);
        QList<QPointer<QObject>> &before = state->held[container];
        // Its container's children-changed: remove for a child that went, add for one that came.
        for (const QPointer<QObject> &child : qAsConst(before)) {
            if (child && !now.contains(child))
                send(child, QAccessible::ObjectDestroyed);
        }
        QList<QPointer<QObject>> held;
        for (QObject *child : now) {
            held << child;
            if (!before.contains(child))
                send(child, QAccessible::ObjectCreated);
        }
        before = held;
    }
}
