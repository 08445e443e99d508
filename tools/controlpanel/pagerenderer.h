#ifndef PAGERENDERER_H
#define PAGERENDERER_H

#include <QImage>
#include <QString>

class QGraphicsWidget;

/*!
 * Pictures of a page as it is shown: what its scene paints in the page's
 * rectangle (the page's own size, as the window laid it out), as an image
 * or a PNG file.
 */
class PageRenderer
{
public:
    //! The page as an image; a null image when the page is on no scene or has no size.
    static QImage image(QGraphicsWidget *page);
    //! Writes the page's image to \a path as a PNG; false with \a error set on failure.
    static bool render(QGraphicsWidget *page, const QString &path, QString *error = nullptr);
};

#endif
