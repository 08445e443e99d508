#ifndef MGRAPHICSVIEWACCESSIBLE_H
#define MGRAPHICSVIEWACCESSIBLE_H

#include <QAccessibleWidget>

class QGraphicsView;

/*!
 * A graphics view as assistive technology sees it: the pages of its scene
 * (the touch widgets without a parent item) are its children, and the
 * widget that has the scene's focus is its focus child. Private to the
 * library.
 */
class MGraphicsViewAccessible : public QAccessibleWidget
{
public:
    explicit MGraphicsViewAccessible(QGraphicsView *view);
    ~MGraphicsViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    QGraphicsView *view() const;
};

#endif
