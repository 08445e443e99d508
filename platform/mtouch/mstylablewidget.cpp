#include "mstylablewidget.h"

#include "maccessible.h"
#include "mtheme.h"

#include <QGraphicsLayout>
#include <QPainter>

MStylableWidget::MStylableWidget(QGraphicsItem *parent)
    : QGraphicsWidget(parent)
{
}

MStylableWidget::~MStylableWidget() = default;

void MStylableWidget::setStyleName(const QString &name)
{
    if (name == style)
        return;
    style = name;
    // The style's margins become the contents margins; a later
    // setContentsMargins() still overrides them.
    const QMarginsF margins = MTheme::style(this).margins;
    setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    styleChanged();
    updateGeometry();
    update();
}

QString MStylableWidget::styleName() const
{
    return style;
}

void MStylableWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const MTheme::Style &look = MTheme::style(this);
    MTheme::fill(painter, look.backgroundInContents ? contentsRect() : rect(), look.background, look);
}

QSizeF MStylableWidget::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    QSizeF hint = QGraphicsWidget::sizeHint(which, constraint);
    if (!layout() && which == Qt::PreferredSize) {
        // Without content the widget is as large as its margins (and the style).
        qreal left, top, right, bottom;
        getContentsMargins(&left, &top, &right, &bottom);
        hint = QSizeF(left + right, top + bottom);
    }
    return MTheme::bound(MTheme::style(this), which, hint);
}

void MStylableWidget::styleChanged()
{
}

QVariant MStylableWidget::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // What is shown or hidden comes to or goes from a screen reader's page too.
    if (change == ItemVisibleHasChanged)
        MAccessible::visibilityChanged(this);
    return QGraphicsWidget::itemChange(change, value);
}
