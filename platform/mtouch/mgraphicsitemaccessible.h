#ifndef MGRAPHICSITEMACCESSIBLE_H
#define MGRAPHICSITEMACCESSIBLE_H

#include <QAccessibleObject>

class QGraphicsWidget;

/*!
 * A touch widget as assistive technology sees it: its place in the tree
 * (the announced widget or the view that holds it, the announced widgets it
 * holds, in reading order), where it is on the screen, and the states every
 * widget has. On its own it is a page: a pane holding its rows' content.
 * Private to the library.
 */
class MGraphicsItemAccessible : public QAccessibleObject
{
public:
    explicit MGraphicsItemAccessible(QGraphicsWidget *widget);
    ~MGraphicsItemAccessible() override;

    QGraphicsWidget *widget() const;

    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QRect rect() const override;
    QWindow *window() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
};

#endif
