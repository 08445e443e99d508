#ifndef PAGEVIEW_H
#define PAGEVIEW_H

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QStringList>

class MButton;
class QGraphicsWidget;

/*!
 * A page on screen, as the control panel shows it: in a scene of a shown
 * (offscreen) view, laid out at a phone's width. The view owns the page and
 * deletes it when it goes. Switches are found by their object names, the
 * settings keys.
 */
class PageView
{
public:
    PageView();
    ~PageView();

    //! Shows \a page, which the view owns from now on.
    void show(QGraphicsWidget *page);
    QGraphicsWidget *page() const { return shown; }

    //! The switch or button named \a key; null if there is none.
    MButton *button(const QString &key) const;
    //! The keys of every button on the page, sorted.
    QStringList buttonKeys() const;
    //! The keys of the buttons that are enabled, checked, or visible.
    QStringList enabledKeys() const;
    QStringList checkedKeys() const;
    QStringList shownKeys() const;
    //! The texts of the page's labels, top to bottom.
    QStringList labelTexts() const;

    //! A user's click on the button named \a key; false if it is not on screen.
    bool click(const QString &key);

private:
    QList<MButton *> buttons() const;

    QGraphicsScene scene;
    QGraphicsView view;
    QPointer<QGraphicsWidget> shown;
};

#endif
