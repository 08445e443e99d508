#include "mstylablewidget.h"

#include "maccessible.h"
#include "mtheme.h"

#include <QFocusEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

MStylableWidget::MStylableWidget(QGraphicsItem *parent)
    : QGraphicsWidget(parent)
{
}

MStylableWidget::~MStylableWidget()
{
    // The scene tells of the focus its dying widgets lose while the base classes take them down: not to this
    // page any more, whose own part is gone by then.
    if (scene())
        disconnect(scene(), &QGraphicsScene::focusItemChanged, this, nullptr);
}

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
    else if (change == ItemSceneChange && scene())
        MAccessible::sceneChanged(this, true);
    else if (change == ItemSceneHasChanged && scene())
        MAccessible::sceneChanged(this, false);
    // A page follows the focus of its scene, to take in what Tab brings in: not the scene it leaves, once
    // the scene it is in.
    if (scene() && (change == ItemSceneChange || change == ItemSceneHasChanged || change == ItemParentHasChanged)) {
        disconnect(scene(), &QGraphicsScene::focusItemChanged, this, nullptr);
        if (change != ItemSceneChange && !parentItem())
            connect(scene(), &QGraphicsScene::focusItemChanged, this, &MStylableWidget::onFocusItemChanged);
    }
    return QGraphicsWidget::itemChange(change, value);
}

bool MStylableWidget::focusNextPrevChild(bool next)
{
    if (parentItem())
        return QGraphicsWidget::focusNextPrevChild(next);
    const QList<QGraphicsWidget *> order = MAccessible::focusOrder(this);
    if (order.isEmpty())
        return QGraphicsWidget::focusNextPrevChild(next);
    // Around the page: after the last comes the first again.
    const int at = order.indexOf(static_cast<QGraphicsWidget *>(scene() ? scene()->focusItem() : nullptr));
    const int to = at < 0 ? (next ? 0 : order.size() - 1) : (at + (next ? 1 : order.size() - 1)) % order.size();
    order.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MStylableWidget::onFocusItemChanged(QGraphicsItem *now, QGraphicsItem *before, Qt::FocusReason reason)
{
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || !now || !isAncestorOf(now)
        || (before && isAncestorOf(before)))
        return;
    // The scene's own order is the order the widgets were made in.
    const QList<QGraphicsWidget *> order = MAccessible::focusOrder(this);
    QGraphicsWidget *entry = order.isEmpty() ? nullptr : reason == Qt::TabFocusReason ? order.first() : order.last();
    if (entry && entry != now)
        entry->setFocus(reason);
}
