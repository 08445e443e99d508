#include "mlayout.h"

#include "mlinearlayoutpolicy.h"

#include <QGraphicsLinearLayout>

// The arrangement is done by a linear layout nested in this one: its items
// are this layout's items, so Qt reparents, activates and measures them
// through this layout as through any other.
MLayout::MLayout(QGraphicsLayoutItem *parent)
    : QGraphicsLayout(parent)
    , engine(new QGraphicsLinearLayout(Qt::Vertical, this))
{
    // Margins and spacing come from the policy, not from the QStyle in use.
    QGraphicsLayout::setContentsMargins(0, 0, 0, 0);
    engine->setContentsMargins(0, 0, 0, 0);
    engine->setSpacing(0);
    // Qt's layouts expand; a nested row would then take room from the
    // stretches a page puts below its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

MLayout::~MLayout()
{
    MLinearLayoutPolicy *policy = current;
    current = nullptr;
    delete policy;
    // Detached first: a layout item being deleted looks itself up in its
    // parent layout, which would be this one asking the engine being deleted.
    QGraphicsLinearLayout *arrangement = engine;
    engine = nullptr;
    arrangement->setParentLayoutItem(nullptr);
    // Lets go of the widgets and deletes the nested layouts.
    delete arrangement;
}

MLinearLayoutPolicy *MLayout::policy() const
{
    return current;
}

int MLayout::count() const
{
    return engine ? engine->count() : 0;
}

QGraphicsLayoutItem *MLayout::itemAt(int index) const
{
    if (!engine || index < 0 || index >= engine->count())
        return nullptr;
    return engine->itemAt(index);
}

void MLayout::removeAt(int index)
{
    if (!engine || index < 0 || index >= engine->count())
        return;
    engine->removeAt(index);
    invalidate();
}

void MLayout::setGeometry(const QRectF &rect)
{
    QGraphicsLayout::setGeometry(rect);
    if (!engine)
        return;
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    engine->setGeometry(geometry().adjusted(left, top, -right, -bottom));
}

void MLayout::invalidate()
{
    // Qt activates and invalidates the layouts it sees, which are this one and
    // the ones nested in it; the engine in between is kept in step here.
    if (engine)
        engine->invalidate();
    QGraphicsLayout::invalidate();
}

QSizeF MLayout::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    if (!engine)
        return QSizeF();
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QSizeF margins(left + right, top + bottom);
    QSizeF inner = constraint;
    if (inner.width() >= 0)
        inner.setWidth(qMax<qreal>(0, inner.width() - margins.width()));
    if (inner.height() >= 0)
        inner.setHeight(qMax<qreal>(0, inner.height() - margins.height()));
    return engine->effectiveSizeHint(which, inner) + margins;
}
