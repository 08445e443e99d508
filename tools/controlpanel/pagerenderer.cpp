/*
 * Turns a page into pixels. image paints the page's rectangle of its scene into a transparent
 * image of the same size, and render writes that image as a PNG. A missing page or a failed write
 * is reported through error.
 */
#include "pagerenderer.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QImageWriter>
#include <QPainter>

QImage PageRenderer::image(QGraphicsWidget *page)
{
    if (!page || !page->scene())
        return QImage();
    // A change the page just made (a row shown, a text set) is laid out before it is painted.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRectF area = page->sceneBoundingRect();
    // toSize rounds each side, so a width of 479.6 gives a 480-pixel image.
    const QSize size = area.size().toSize();
    if (size.isEmpty())
        return QImage();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The page's area of the scene maps onto the whole image at one-to-one scale, so a 400 by 900
    // page gives a 400 by 900 image.
    page->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), area);
    painter.end();
    return picture;
}

bool PageRenderer::render(QGraphicsWidget *page, const QString &path, QString *error)
{
    const QImage picture = image(page);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("%1: there is no page to render").arg(path);
        return false;
    }
    QImageWriter writer(path, "png");
    if (!writer.write(picture)) {
        if (error)
            *error = QStringLiteral("%1: cannot write the picture: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}
