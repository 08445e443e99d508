/*
 * Shows one graphics page in a scene of a phone-sized view and answers a test's questions about
 * it. show() comes first: it adds the page, sizes it to the phone's width and at least the phone's
 * height, lays it out and exposes the view. The key queries then walk the scene's items, name
 * buttons by their object names and sort the names. click() finds a button the same way and sends
 * it a click in the view.
 */
#include "pageview.h"

#include "sceneclick.h"

#include <mbutton.h>
#include <mlabel.h>

#include <QGraphicsLayout>
#include <QGraphicsWidget>
#include <QTest>

#include <algorithm>

namespace {

// The view's size; the page takes its width and at least its height.
const QSizeF PhoneSize(480, 854);

}

PageView::PageView()
{
    view.setScene(&scene);
    view.resize(PhoneSize.toSize());
}

PageView::~PageView()
{
    // shown is a QPointer, so a page already deleted elsewhere reads as null and the delete does
    // nothing.
    delete shown;
}

void PageView::show(QGraphicsWidget *page)
{
    shown = page;
    scene.addItem(page);
    // The page's preferred height at the fixed width, but never less than the view's: a page
    // wanting 1000 gets 1000, one wanting 300 still gets 854.
    const qreal height = qMax(PhoneSize.height(), page->effectiveSizeHint(Qt::PreferredSize, QSizeF(PhoneSize.width(), -1)).height());
    page->setGeometry(QRectF(QPointF(0, 0), QSizeF(PhoneSize.width(), height)));
    // Activating the layout now places the children before the view is shown, so the queries see
    // their final positions.
    if (page->layout())
        page->layout()->activate();
    // The scene rect follows the page, so a page taller than the view extends the scrollable area.
    scene.setSceneRect(page->geometry());
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qWarning("PageView: the view was not exposed");
}

QList<MButton *> PageView::buttons() const
{
    QList<MButton *> found;
    // Stacking order; when two buttons share a name, button() returns the first one found in this
    // order.
    const QList<QGraphicsItem *> items = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (auto *button = qobject_cast<MButton *>(item->toGraphicsObject()))
            found.append(button);
    }
    return found;
}

MButton *PageView::button(const QString &key) const
{
    for (MButton *button : buttons()) {
        if (button->objectName() == key)
            return button;
    }
    return nullptr;
}

QStringList PageView::buttonKeys() const
{
    QStringList keys;
    for (MButton *button : buttons())
        keys.append(button->objectName());
    keys.sort();
    return keys;
}

QStringList PageView::enabledKeys() const
{
    QStringList keys;
    for (MButton *button : buttons()) {
        if (button->isEnabled())
            keys.append(button->objectName());
    }
    keys.sort();
    return keys;
}

QStringList PageView::checkedKeys() const
{
    QStringList keys;
    for (MButton *button : buttons()) {
        if (button->isChecked())
            keys.append(button->objectName());
    }
    keys.sort();
    return keys;
}

QStringList PageView::shownKeys() const
{
    QStringList keys;
    for (MButton *button : buttons()) {
        if (button->isVisible())
            keys.append(button->objectName());
    }
    keys.sort();
    return keys;
}

QStringList PageView::labelTexts() const
{
    QList<MLabel *> labels;
    const QList<QGraphicsItem *> items = scene.items();
    for (QGraphicsItem *item : items) {
        if (auto *label = qobject_cast<MLabel *>(item->toGraphicsObject()))
            labels.append(label);
    }
    // Ordered by scene y alone; labels on one row keep no defined order, since std::sort is not
    // stable.
    std::sort(labels.begin(), labels.end(), [](MLabel *a, MLabel *b) {
        return a->scenePos().y() < b->scenePos().y();
    });
    QStringList texts;
    for (MLabel *label : labels)
        texts.append(label->text());
    return texts;
}

bool PageView::click(const QString &key)
{
    MButton *target = button(key);
    // With no button of that key there is no click and the result is false.
    return target && clickInView(&view, target);
}
