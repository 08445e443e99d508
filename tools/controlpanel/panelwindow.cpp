/*
 * Shows at most one page at a time on the view's own scene, sized for a portrait screen, and lets
 * code drive that page as a user would. setPage swaps pages, deleting the old one, and sizes the
 * new one. findSwitch, switchNames and texts read the page's switches and labels in screen order,
 * while click and press send mouse and key events through the viewport. A page can leave through
 * closePage, and closing the window takes it down unless the page refuses to be left.
 */
#include "panelwindow.h"

#include <dcpstylablewidget.h>
#include <mbutton.h>
#include <mlabel.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

PanelWindow::PanelWindow(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(&pageScene);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageScene.setBackgroundBrush(Qt::black);
    resize(PageWidth, ScreenHeight);
}

PanelWindow::~PanelWindow()
{
    // Pages come from plug-ins; they go before the scene does.
    delete current.data();
}

void PanelWindow::setPage(QGraphicsWidget *page)
{
    // Setting the same page again skips the swap and only sizes and lays it out again.
    if (page != current) {
        // The previous page is deleted here, so a caller must not keep a pointer to it.
        takeDownPage();
        current = page;
        if (!page)
            return;
        pageScene.addItem(page);
        // Only applet pages can ask to close; closePage is connected once, when the page arrives.
        if (auto *applet = qobject_cast<DcpStylableWidget *>(page))
            connect(applet, &DcpStylableWidget::closePage, this, &PanelWindow::onClosePage);
    }
    if (!page)
        return;
    // Portrait: the phone's width, whatever the page's widgets would take (a
    // column of switches alone would be no wider than a switch), and at least
    // the screen's height even when the page asks for less.
    page->setMinimumWidth(PageWidth);
    page->setMaximumWidth(PageWidth);
    const qreal height =
        qMax<qreal>(ScreenHeight, page->effectiveSizeHint(Qt::PreferredSize, QSizeF(PageWidth, -1)).height());
    page->setGeometry(QRectF(0, 0, PageWidth, height));
    pageScene.setSceneRect(page->geometry());
    // Lay the page and its rows out now, so that it can be clicked and rendered at once.
    for (int round = 0; round < 8 && QCoreApplication::instance(); ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QGraphicsWidget *PanelWindow::page() const
{
    return current;
}

bool PanelWindow::mayLeavePage() const
{
    auto *applet = qobject_cast<DcpStylableWidget *>(current.data());
    // A page that is not an applet can always be left; an applet decides through back().
    return !applet || applet->back();
}

MButton *PanelWindow::findSwitch(const QString &objectName) const
{
    if (!current || objectName.isEmpty())
        return nullptr;
    // A page's widgets are its children on the scene, not necessarily as QObjects.
    for (QGraphicsItem *item : pageScene.items()) {
        auto *button = qobject_cast<MButton *>(item->toGraphicsObject());
        // isAncestorOf leaves out a switch with the same name that lies on the scene outside the
        // current page. The first match in the scene's item order wins.
        if (button && button->objectName() == objectName && current->isAncestorOf(button))
            return button;
    }
    return nullptr;
}

template<class Item>
QList<Item *> PanelWindow::itemsOnPage() const
{
    QList<Item *> found;
    for (QGraphicsItem *item : pageScene.items()) {
        auto *object = qobject_cast<Item *>(item->toGraphicsObject());
        if (object && current && current->isAncestorOf(object))
            found << object;
    }
    // Sorted by top edge and then by left edge, so the lists read like the screen: top to bottom,
    // and left to right within a row.
    std::sort(found.begin(), found.end(), [](Item *a, Item *b) {
        const QRectF first = a->sceneBoundingRect(), second = b->sceneBoundingRect();
        return first.top() != second.top() ? first.top() < second.top() : first.left() < second.left();
    });
    return found;
}

QStringList PanelWindow::switchNames() const
{
    QStringList names;
    for (MButton *button : itemsOnPage<MButton>()) {
        if (!button->objectName().isEmpty())
            names << button->objectName();
    }
    return names;
}

QStringList PanelWindow::texts() const
{
    QStringList shown;
    for (MStylableWidget *widget : itemsOnPage<MStylableWidget>()) {
        QString text;
        if (auto *label = qobject_cast<MLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<MButton *>(widget))
            text = button->text();
        // Hidden widgets and empty texts are left out; labels and buttons each give their own
        // text.
        if (widget->isVisible() && !text.isEmpty())
            shown << text;
    }
    return shown;
}

bool PanelWindow::click(QGraphicsWidget *item)
{
    // A click goes only to a visible item of the current page on this window's scene.
    if (!item || !current || item->scene() != &pageScene || !item->isVisible())
        return false;
    // Scrolls the item into view first; if its centre still falls outside the viewport, no event
    // is sent.
    ensureVisible(item);
    const QPoint spot = mapFromScene(item->mapToScene(item->boundingRect().center()));
    if (!viewport()->rect().contains(spot))
        return false;
    const QPoint global = viewport()->mapToGlobal(spot);
    // Sent to the viewport as a real mouse would be, so the scene delivers it to whatever lies at
    // that spot.
    QMouseEvent press(QEvent::MouseButtonPress, spot, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, spot, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &release);
    return true;
}

bool PanelWindow::press(int key)
{
    if (!current)
        return false;
    // Key events reach the focus item only in an active window, so the window is activated and
    // events are processed to let the focus settle first.
    if (!isActiveWindow()) {
        activateWindow();
        QCoreApplication::processEvents();
    }
    // A key from QKeySequence carries its modifiers in the same int; for example, Shift+Tab splits
    // into Key_Tab and ShiftModifier.
    const auto code = Qt::Key(key & ~Qt::KeyboardModifierMask);
    const auto modifiers = Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask);
    // Only Space carries text, for widgets that act on typed text.
    const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
    // To the widget a keyboard would reach: the window's focus widget, the view when none.
    QWidget *target = focusWidget() ? focusWidget() : this;
    QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
    // The focus widget is looked up again for the release, since the press may have moved the
    // focus.
    QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, &up);
    return true;
}

QString PanelWindow::focusedSwitch() const
{
    auto *button = qobject_cast<MButton *>(pageScene.focusItem() ? pageScene.focusItem()->toGraphicsObject() : nullptr);
    // The scene's focus item counts only if it is a switch that itself has the focus.
    return button && button->hasFocus() ? button->objectName() : QString();
}

void PanelWindow::closeEvent(QCloseEvent *event)
{
    // A page that refuses to be left keeps the window open.
    if (!mayLeavePage()) {
        event->ignore();
        return;
    }
    if (current) {
        takeDownPage();
        emit pageClosed();
    }
    event->accept();
}

void PanelWindow::onClosePage()
{
    // Only the current page may close itself; a late signal from a page that has already been
    // replaced is ignored.
    if (sender() != current)
        return;
    // The page asks from inside one of its own handlers: it must outlive the call.
    QGraphicsWidget *page = current;
    current = nullptr;
    disconnect(page, nullptr, this, nullptr);
    pageScene.removeItem(page);
    // deleteLater rather than delete, since the page is still inside its own signal.
    page->deleteLater();
    emit pageClosed();
    // close runs closeEvent, but current is already null, so mayLeavePage is true and pageClosed
    // is not emitted a second time.
    close();
}

void PanelWindow::takeDownPage()
{
    QGraphicsWidget *page = current;
    current = nullptr;
    if (!page)
        return;
    // Disconnected before deletion, so nothing the page emits while it is destroyed reaches
    // onClosePage.
    disconnect(page, nullptr, this, nullptr);
    pageScene.removeItem(page);
    delete page;
}
