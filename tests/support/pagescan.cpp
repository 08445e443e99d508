/*
 * Reads back what a page shows from the items below it on its scene. The constructor walks the
 * scene's items once, keeping visible labels and recording a state string for each named button.
 * The labels are then sorted top to bottom. names, switchedOn, enabled and shown all filter that
 * one switches map through namesWhere, so each returns names in key order. isPicture stands apart
 * and judges an image by sampling its pixels.
 */
#include "pagescan.h"

#include <mbutton.h>
#include <mlabel.h>

#include <QGraphicsScene>
#include <QImage>

#include <algorithm>

namespace {

// The names of \a switches whose state passes \a test; a QMap keeps them sorted.
template <typename Test>
QStringList namesWhere(const QMap<QString, QString> &switches, Test test)
{
    QStringList names;
    for (auto it = switches.constBegin(); it != switches.constEnd(); ++it) {
        if (test(it.value()))
            names << it.key();
    }
    return names;
}

}

PageScan::PageScan(QGraphicsWidget *page)
{
    // With no page, or a page not on a scene, both labels and switches stay empty.
    if (!page || !page->scene())
        return;
    QList<MLabel *> found;
    // The scene holds the items of every page. isAncestorOf keeps only descendants of this page
    // and leaves out the page itself.
    for (QGraphicsItem *item : page->scene()->items()) {
        QGraphicsObject *object = item->toGraphicsObject();
        if (!object || !page->isAncestorOf(object))
            continue;
        // The label test comes first, so an object taken as a label is never also recorded as a
        // button.
        if (auto *label = qobject_cast<MLabel *>(object)) {
            if (label->isVisible())
                found << label;
        } else if (auto *button = qobject_cast<MButton *>(object)) {
            // The name is the map key, so unnamed buttons are skipped; a second button with the
            // same name overwrites the first.
            if (button->objectName().isEmpty())
                continue;
            // The flags follow in a fixed order: an unchecked, disabled, hidden button gives
            // "off,disabled,hidden", and a checked, enabled, visible one gives "on".
            QString state = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            if (!button->isEnabled())
                state += QLatin1String(",disabled");
            if (!button->isVisible())
                state += QLatin1String(",hidden");
            switches.insert(button->objectName(), state);
        }
    }
    // Ordering is by the top edge in scene coordinates. std::sort is not stable, so labels sharing
    // a top edge come in no set order.
    std::sort(found.begin(), found.end(), [](MLabel *a, MLabel *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    for (MLabel *label : found)
        labels << label->text();
}

QStringList PageScan::names() const
{
    return switches.keys();
}

QStringList PageScan::switchedOn() const
{
    // "off" does not start with "on", while "on,disabled" and "on,hidden" both count as switched
    // on.
    return namesWhere(switches, [](const QString &state) { return state.startsWith(QLatin1String("on")); });
}

QStringList PageScan::enabled() const
{
    return namesWhere(switches, [](const QString &state) { return !state.contains(QLatin1String(",disabled")); });
}

QStringList PageScan::shown() const
{
    return namesWhere(switches, [](const QString &state) { return !state.contains(QLatin1String(",hidden")); });
}

bool PageScan::isPicture(const QImage &image)
{
    // A null image is never a picture.
    if (image.isNull())
        return false;
    // Every third pixel in each direction is compared with the top-left one. A 10x10 image samples
    // x and y in {0, 3, 6, 9}, 16 pixels, so detail lying only between samples is not seen, and a
    // 1x1 image is never a picture.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}
