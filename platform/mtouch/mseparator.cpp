/*
 * A thin line widget whose size policy and size hint follow its orientation. setOrientation()
 * makes it expand along its length and stay fixed across it, and sizeHint() takes the thickness
 * from the theme style.
 */
#include "mseparator.h"

#include "mtheme.h"

MSeparator::MSeparator(QGraphicsItem *parent, Qt::Orientation orientation)
    : MStylableWidget(parent)
    , direction(orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal)
{
    setOrientation(direction);
}

MSeparator::~MSeparator() = default;

void MSeparator::setOrientation(Qt::Orientation orientation)
{
    direction = orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal;
    // Across the whole column, or down the whole row, and thin the other way.
    if (direction == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    updateGeometry();
    update();
}

Qt::Orientation MSeparator::orientation() const
{
    return direction;
}

QSizeF MSeparator::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    if (which == Qt::MaximumSize || which == Qt::MinimumDescent)
        return MStylableWidget::sizeHint(which, constraint);
    const MTheme::Style &look = MTheme::style(this);
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    // The style gives the thickness as the height of a horizontal line.
    const qreal thickness = qMax<qreal>(1, look.preferredSize.height() > 0 ? look.preferredSize.height() : 2);
    // Along its length the hint is only the margins; the expanding size policy then stretches the
    // line to fill the row or column.
    if (direction == Qt::Horizontal)
        return QSizeF(left + right, thickness + top + bottom);
    return QSizeF(thickness + left + right, top + bottom);
}
