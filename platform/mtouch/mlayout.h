#ifndef MLAYOUT_H
#define MLAYOUT_H

#include "mtouch_export.h"

#include <QGraphicsLayout>

class MLinearLayoutPolicy;
class QGraphicsLinearLayout;

/*!
 * A layout whose arrangement is given by a policy set on it
 * (MLinearLayoutPolicy: items in a row or a column). A layout holds one
 * policy; the items are added through it. Set it on a widget with
 * QGraphicsWidget::setLayout(), or add it to another policy as a nested row.
 */
class MTOUCH_EXPORT MLayout : public QGraphicsLayout
{
public:
    explicit MLayout(QGraphicsLayoutItem *parent = nullptr);
    ~MLayout() override;

    //! The policy made on this layout, or null before one is.
    MLinearLayoutPolicy *policy() const;

    int count() const override;
    QGraphicsLayoutItem *itemAt(int index) const override;
    void removeAt(int index) override;
    void setGeometry(const QRectF &rect) override;
    void invalidate() override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;

private:
    friend class MLinearLayoutPolicy;
    QGraphicsLinearLayout *engine = nullptr;
    MLinearLayoutPolicy *current = nullptr;
};

#endif
