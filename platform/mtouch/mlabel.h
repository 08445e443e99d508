#ifndef MLABEL_H
#define MLABEL_H

#include "mstylablewidget.h"

#include <QPointer>

/*!
 * A line or block of text. With word wrap on it breaks at word boundaries to
 * the width it is given and asks for the height that needs.
 *
 * A label names the control beside it for assistive technology: its buddy
 * when one is set, otherwise the switch on its row (see setBuddy()).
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
    /*!
     * Makes this label the name of \a buddy (a switch without text of its
     * own) for assistive technology, as QLabel::setBuddy() does for widgets.
     * Without a buddy, a switch takes its name from the label on its row:
     * a label of the same parent whose height spans the switch's middle.
     */
    void setBuddy(QGraphicsWidget *buddy);
    //! The control this label names, or null.
    QGraphicsWidget *buddy() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    void styleChanged() override;

private:
    QString content;
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QPointer<QGraphicsWidget> named;
};

#endif
