/*
 * Binds a row-or-column arrangement to an MLayout by forwarding each change to the layout's
 * QGraphicsLinearLayout engine and then invalidating the layout, so the next layout pass
 * recomputes geometry. The constructor uses its friend access to register itself as the layout's
 * current policy and deletes any earlier one; the destructor clears that registration only if it
 * still points here. Each method checks the owner first, so a policy made without a layout does
 * nothing and reports zero items.
 */
#include "mlinearlayoutpolicy.h"

#include "mlayout.h"

#include <QGraphicsLinearLayout>

MLinearLayoutPolicy::MLinearLayoutPolicy(MLayout *layout, Qt::Orientation orientation)
    : owner(layout)
    , direction(orientation)
{
    if (!owner) {
        qWarning("MLinearLayoutPolicy: made without a layout; it lays nothing out");
        return;
    }
    // A layout holds one policy: a new one takes the place of the old.
    MLinearLayoutPolicy *previous = owner->current;
    owner->current = this;
    if (previous) {
        // The old policy's owner is cleared before deleting it, so its destructor does not reset
        // current, which now points at this policy.
        previous->owner = nullptr;
        delete previous;
    }
    owner->engine->setOrientation(direction);
    owner->invalidate();
}

MLinearLayoutPolicy::~MLinearLayoutPolicy()
{
    if (owner && owner->current == this)
        owner->current = nullptr;
}

MLayout *MLinearLayoutPolicy::layout() const
{
    return owner;
}

Qt::Orientation MLinearLayoutPolicy::orientation() const
{
    return direction;
}

void MLinearLayoutPolicy::addItem(QGraphicsLayoutItem *item, Qt::Alignment alignment)
{
    if (!owner || !item) {
        qWarning("MLinearLayoutPolicy::addItem: %s", owner ? "no item" : "no layout");
        return;
    }
    // Adding the layout to itself would make it its own child in the engine.
    if (item == owner) {
        qWarning("MLinearLayoutPolicy::addItem: a layout cannot hold itself");
        return;
    }
    // Walks up through parentLayoutItem() from this layout. Adding any ancestor, such as the outer
    // layout of a nested row, would make a cycle in the item tree.
    for (QGraphicsLayoutItem *above = owner; above; above = above->parentLayoutItem()) {
        if (above == item) {
            qWarning("MLinearLayoutPolicy::addItem: a layout cannot hold a layout it is part of");
            return;
        }
    }
    owner->engine->addItem(item);
    owner->engine->setAlignment(item, alignment);
    owner->invalidate();
}

void MLinearLayoutPolicy::insertStretch(int index, int stretch)
{
    if (!owner)
        return;
    // A negative stretch is clamped to zero. For example, -3 becomes 0, which inserts empty room
    // that does not grow.
    owner->engine->insertStretch(index, qMax(0, stretch));
    owner->invalidate();
}

int MLinearLayoutPolicy::count() const
{
    return owner ? owner->count() : 0;
}

QGraphicsLayoutItem *MLinearLayoutPolicy::itemAt(int index) const
{
    return owner ? owner->itemAt(index) : nullptr;
}

void MLinearLayoutPolicy::setSpacing(qreal spacing)
{
    if (!owner)
        return;
    // A negative spacing is clamped to zero before it reaches the engine.
    owner->engine->setSpacing(qMax<qreal>(0, spacing));
    owner->invalidate();
}

void MLinearLayoutPolicy::setContentsMargins(qreal left, qreal top, qreal right, qreal bottom)
{
    if (!owner)
        return;
    // Each negative margin is clamped to zero on its own, so setContentsMargins(-4, 8, 0, 2) sets
    // 0, 8, 0, 2.
    owner->engine->setContentsMargins(qMax<qreal>(0, left), qMax<qreal>(0, top), qMax<qreal>(0, right),
                                      qMax<qreal>(0, bottom));
    owner->invalidate();
}
