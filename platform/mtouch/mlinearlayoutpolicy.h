#ifndef MLINEARLAYOUTPOLICY_H
#define MLINEARLAYOUTPOLICY_H

#include "mtouch_export.h"

#include <Qt>

class MLayout;
class QGraphicsLayoutItem;

/*!
 * Lays the items of its layout out in one row (Qt::Horizontal) or one column
 * (Qt::Vertical), in the order they were added. Made on a layout, which owns
 * it. Hidden widgets take no room.
 */
class MTOUCH_EXPORT MLinearLayoutPolicy
{
public:
    MLinearLayoutPolicy(MLayout *layout, Qt::Orientation orientation);
    ~MLinearLayoutPolicy();

    MLayout *layout() const;
    Qt::Orientation orientation() const;

    //! Appends a widget or a nested layout; the layout's widget becomes a widget's parent.
    void addItem(QGraphicsLayoutItem *item, Qt::Alignment alignment = Qt::Alignment());
    //! Inserts empty room that grows by \a stretch; index -1 appends.
    void insertStretch(int index, int stretch = 1);
    int count() const;
    QGraphicsLayoutItem *itemAt(int index) const;
    void setSpacing(qreal spacing);
    void setContentsMargins(qreal left, qreal top, qreal right, qreal bottom);

private:
    MLayout *owner;
    Qt::Orientation direction;
};

#endif
