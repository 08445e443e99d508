#ifndef MBUTTON_H
#define MBUTTON_H

#include "mstylablewidget.h"

class MButtonGroup;

/*!
 * A push button, an on/off switch or one button of a split group, chosen by
 * its view type. A click (press and release inside, while enabled) emits
 * clicked(); on a checkable button it also flips the checked state, which
 * emits toggled(). A button in an exclusive group is not unchecked by a click.
 *
 * A button takes the keyboard focus (Tab, Shift+Tab, or a click) and shows
 * it with a ring; Space (on release) and Enter click the focused button.
 */
class MTOUCH_EXPORT MButton : public MStylableWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY toggled)

public:
    typedef QString ViewType;
    static const ViewType defaultType; //!< "default": a push button with its text
    static const ViewType switchType;  //!< "switch": an on/off switch without text
    static const ViewType groupType;   //!< "group": one segment of a split button group

    explicit MButton(QGraphicsItem *parent = nullptr);
    explicit MButton(const QString &text, QGraphicsItem *parent = nullptr);
    ~MButton() override;

    void setViewType(const ViewType &type);
    ViewType viewType() const;
    void setText(const QString &text);
    QString text() const;
    void setCheckable(bool checkable);
    bool isCheckable() const;
    bool isChecked() const;
    //! True while the button is held down (by the pointer or the Space key).
    bool isDown() const;
    //! The group the button was added to, or null.
    MButtonGroup *group() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

public Q_SLOTS:
    //! Sets the checked state (checkable buttons only); emits toggled() when it changes.
    void setChecked(bool checked);
    //! Acts as a user's click: what a press and release on the button do.
    void click();

Q_SIGNALS:
    void pressed();
    void released();
    void clicked(bool checked = false);
    void toggled(bool checked);

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class MButtonGroup;

    void setDown(bool down);

    ViewType type;
    QString label;
    bool checkable = false;
    bool checked = false;
    bool down = false;
    MButtonGroup *buttonGroup = nullptr;
};

#endif
