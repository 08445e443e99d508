#ifndef PANELWINDOW_H
#define PANELWINDOW_H

#include <mbutton.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

class QGraphicsWidget;

/*!
 * The control panel's window: a view of a scene that holds the page shown,
 * an applet's page or a category page, laid out at the phone's portrait
 * width and at least its screen's height.
 *
 * The window owns the page it is given. A page may end itself (an applet
 * page's closePage()): it is taken down and the window closes. Closing the
 * window asks an applet page's back() first and is refused when the page
 * says no.
 */
class PanelWindow : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int PageWidth = 480;
    static constexpr int ScreenHeight = 854;

    explicit PanelWindow(QWidget *parent = nullptr);
    ~PanelWindow() override;

    //! Shows \a page and takes it; the page shown before is deleted (not when it is \a page again).
    void setPage(QGraphicsWidget *page);
    QGraphicsWidget *page() const;
    //! Asks the page shown whether it may be left (an applet page's back()); true without one.
    bool mayLeavePage() const;

    //! The switch named \a objectName on the page, or null.
    MButton *findSwitch(const QString &objectName) const;
    //! The names of the page's switches, top to bottom.
    QStringList switchNames() const;
    //! The texts of the page's visible labels and buttons, top to bottom: what a person reads on it.
    QStringList texts() const;
    /*!
     * Clicks the middle of \a item as a user would: the view scrolls to it and
     * a mouse press and release go to the viewport there, so the scene decides
     * which item takes them. False when the item is not on the page or not on
     * screen.
     */
    bool click(QGraphicsWidget *item);
    /*!
     * Presses and lets go \a key (with its modifiers, e.g. Qt::SHIFT | Qt::Key_Tab)
     * on the window as a keyboard would, activating the window first. False
     * when there is no page.
     */
    bool press(int key);
    //! The name of the switch with the keyboard focus, or an empty string.
    QString focusedSwitch() const;

Q_SIGNALS:
    //! The page was taken down: it ended itself, or the window was closed.
    void pageClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void onClosePage();

private:
    void takeDownPage();
    //! The page's items of class \a Item, top to bottom, left to right.
    template<class Item>
    QList<Item *> itemsOnPage() const;

    QGraphicsScene pageScene;
    QPointer<QGraphicsWidget> current;
};

#endif
