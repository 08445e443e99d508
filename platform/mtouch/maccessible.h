#ifndef MACCESSIBLE_H
#define MACCESSIBLE_H

#include <QList>

class MButton;
class MLabel;
class QObject;
class QGraphicsItem;
class QGraphicsView;
class QGraphicsWidget;

/*!
 * How the touch widgets meet assistive technology and the keyboard: which
 * of them are announced, in which order, what names a switch, the order Tab
 * follows, and the events that keep a screen reader's picture of a page true. Private to the library; the
 * accessible interfaces and the widgets use it.
 *
 * A page is announced as a pane holding its switches, options and texts in
 * reading order (top to bottom, left to right); rows, spacers and separators
 * in between only lay them out and are not announced. Events are sent only
 * while an assistive technology is listening (QAccessible::isActive()).
 */
class MAccessible
{
public:
    //! Buttons and labels with text are announced, and a page: a widget of ours without a parent item.
    static bool isAnnounced(const QGraphicsItem *item);
    //! The announced widgets inside \a container that are shown, in reading order.
    static QList<QGraphicsWidget *> children(const QGraphicsItem *container);
    //! What Tab goes through in \a page: its widgets that take the focus now, in reading order.
    static QList<QGraphicsWidget *> focusOrder(const QGraphicsItem *page);
    //! \a widgets in reading order: by rows (what shares a row's vertical middle), then left to right.
    static QList<QGraphicsWidget *> inReadingOrder(QList<QGraphicsWidget *> widgets);
    //! The announced widget that holds \a item, or null for a page (its view holds it).
    static QGraphicsWidget *container(const QGraphicsItem *item);
    //! The view that shows \a item, or null.
    static QGraphicsView *view(const QGraphicsItem *item);
    //! The label that names \a button: a label whose buddy it is, else the label on its row; or null.
    static MLabel *nameLabel(const MButton *button);
    //! The switch that \a label names, or null.
    static MButton *namedButton(const MLabel *label);

    //! The shown pages of \a view's scene (widgets of ours without a parent item).
    static QList<QGraphicsWidget *> pages(const QGraphicsView *view);

    /*!
     * An accessible interface was made for \a object (a widget of ours or a
     * view): assistive technology has seen it, and from now on hears of its
     * changes. What a container holds is remembered, to tell what comes and
     * goes.
     */
    static void interfaceMade(QObject *object);
    static void interfaceGone(QObject *object);

    static void checkedChanged(MButton *button);
    static void focusChanged(QGraphicsWidget *widget);
    //! \a widget was shown or hidden: its container holds other widgets now.
    static void visibilityChanged(QGraphicsWidget *widget);
    //! \a widget is about to leave its scene or has come into one: a page comes to or goes from its view.
    static void sceneChanged(QGraphicsWidget *widget, bool leaving);
    //! The text of \a label changed, and with it the name of the switch it names.
    static void textChanged(MLabel *label, bool wasEmpty);

private:
    //! What \a container (a view or a widget) holds for assistive technology now.
    static QList<QObject *> heldBy(QObject *container);
    //! Tells, from the event loop, what came to and went from \a container since it was last told.
    static void childrenMayHaveChanged(QObject *container);
    static void tellChildrenChanges();
};

#endif
