#ifndef MSEPARATOR_H
#define MSEPARATOR_H

#include "mstylablewidget.h"

//! A thin dividing line, across a column (horizontal) or down a row (vertical).
class MTOUCH_EXPORT MSeparator : public MStylableWidget
{
    Q_OBJECT

public:
    explicit MSeparator(QGraphicsItem *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    ~MSeparator() override;

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;

private:
    Qt::Orientation direction;
};

#endif
