#ifndef PAGESHOT_H
#define PAGESHOT_H

#include <QImage>

/*!
 * A data-driven test's step that opens an applet page or a category in a
 * control panel, checks what the window shows against the current row, and
 * keeps a picture of it in the artifacts, named after the row, for a person
 * to look at.
 */
class PageShot
{
public:
    /*!
     * The columns of a row: "name" (QString), "category" (bool: a category,
     * not an applet page), "labels" (QStringList, top to bottom) and
     * "switches" (QMap<QString, QString>, as PageScan reads them).
     */
    static void addColumns();
    /*!
     * Opens the current row, compares it with the row, and renders it to
     * CONTROLPANEL_ARTIFACTS/<row>.png. The picture as read back, checked to
     * be one and of the page's width; a failed check fails the running test
     * (QTest::currentTestFailed()).
     */
    static QImage take();
};

#endif
