#ifndef MSTYLABLEWIDGET_H
#define MSTYLABLEWIDGET_H

#include "mtouch_export.h"

#include <QGraphicsWidget>

/*!
 * A graphics widget whose look is chosen by a style name of the theme
 * ("CommonPanelInverted", "CommonLargeSpacer", ...). The base of every touch
 * widget; on its own it paints the style's background and takes the style's
 * size (a spacer is one).
 *
 * A widget without a parent item is a page: Tab and Shift+Tab go around the
 * widgets in it that take the focus, in reading order (top to bottom, left
 * to right), whatever order they were made in; Tab into the page comes to
 * the first of them, Shift+Tab to the last.
 */
class MTOUCH_EXPORT MStylableWidget : public QGraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(QString styleName READ styleName WRITE setStyleName)

public:
    explicit MStylableWidget(QGraphicsItem *parent = nullptr);
    ~MStylableWidget() override;

    //! Chooses the look; an empty or unknown name gives the plain default look.
    void setStyleName(const QString &name);
    QString styleName() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    //! Called after the style name changed, for subclasses that cache what the style gives.
    virtual void styleChanged();
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    bool focusNextPrevChild(bool next) override;

private:
    //! The focus came to \a now: one that Tab or Shift+Tab brings into the page goes to its first or last.
    void onFocusItemChanged(QGraphicsItem *now, QGraphicsItem *before, Qt::FocusReason reason);

    QString style;
};

#endif
