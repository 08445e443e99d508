#ifndef MLABEL_H
#define MLABEL_H

#include "mstylablewidget.h"

/*!
 * A line or block of text. With word wrap on it breaks at word boundaries to
 * the width it is given and asks for the height that needs.
 */
class MTOUCH_EXPORT MLabel : public MStylableWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit MLabel(QGraphicsItem *parent = nullptr);
    explicit MLabel(const QString &text, QGraphicsItem *parent = nullptr);
    ~MLabel() override;

    void setText(const QString &text);
    QString text() const;
    void setWordWrap(bool wrap);
    bool wordWrap() const;
    //! Where the text sits inside the label; left and vertically centred by default.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    void styleChanged() override;

private:
    QString content;
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

#endif
