/*
 * Clicks a graphics widget through its view, by mapping the widget's centre to viewport
 * coordinates and sending a real mouse click there.
 */
#include "sceneclick.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QTest>

bool clickInView(QGraphicsView *view, QGraphicsWidget *item)
{
    if (!view || !item || item->scene() != view->scene() || !item->isVisible())
        return false;
    // ensureVisible scrolls the view when it can; the spot is computed only after that scroll.
    view->ensureVisible(item);
    const QPoint spot = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
    // If the centre is still outside the viewport, for instance because the view cannot scroll far
    // enough, no click is sent.
    if (!view->viewport()->rect().contains(spot))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
    return true;
}
