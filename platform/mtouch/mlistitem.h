#ifndef MLISTITEM_H
#define MLISTITEM_H

#include "mstylablewidget.h"

/*!
 * A row of a list: a styled panel that takes its content from the layout set
 * on it and reports clicks on its free area.
 */
class MTOUCH_EXPORT MListItem : public MStylableWidget
{
    Q_OBJECT

public:
    explicit MListItem(QGraphicsItem *parent = nullptr);
    ~MListItem() override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif
