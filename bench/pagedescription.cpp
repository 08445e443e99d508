/*
 * Builds a one-line text of what a page shows, for comparing two builds of the same page. A
 * recursive walk visits the page and every descendant item. For each label it records the text,
 * and for each button its object name, text, enabled state, checked state and visibility. The
 * entries are then sorted and joined with "; ", so the order of the children does not change the
 * result.
 */
#include "pagedescription.h"

#include <QGraphicsWidget>
#include <QStringList>

#include <functional>

QString describePage(QGraphicsWidget *page)
{
    if (!page)
        return QStringLiteral("no page");
    QStringList parts;
    // std::function rather than a plain lambda, so that the lambda can call itself through the
    // captured walk.
    std::function<void(QGraphicsItem *)> walk = [&](QGraphicsItem *item) {
        if (QGraphicsObject *object = item->toGraphicsObject()) {
            const QString text = object->property("text").toString();
            if (object->inherits("MLabel"))
                parts << QStringLiteral("label \"%1\"").arg(text);
            if (object->inherits("MButton")) {
                parts << QStringLiteral("button %1 \"%2\" %3%4%5")
                             .arg(object->objectName(), text,
                                  QLatin1String(object->isEnabled() ? "enabled" : "disabled"),
                                  QLatin1String(object->property("checked").toBool() ? " checked" : ""),
                                  QLatin1String(object->isVisibleTo(page) ? "" : " hidden"));
            }
        }
        for (QGraphicsItem *child : item->childItems())
            walk(child);
    };
    walk(page);
    // Without any labels or buttons the result is an empty string.
    parts.sort();
    return parts.join(QLatin1String("; "));
}
