#ifndef SCENECLICK_H
#define SCENECLICK_H

class QGraphicsView;
class QGraphicsWidget;

/*!
 * Clicks the middle of \a item as a user would: the view is scrolled to show
 * it, and a mouse press and release go to the view's viewport at that spot,
 * so the scene decides which item takes them. The view must be shown
 * (offscreen is fine). False when the item is not on the view's scene or not
 * on screen.
 */
bool clickInView(QGraphicsView *view, QGraphicsWidget *item);

#endif
