/*
 * Drives one row of a data-driven control-panel test. shoot() fetches the columns that
 * addColumns() declares, opens the named category or applet page, and compares the scanned labels
 * and switches with the row. It then renders the page to a PNG named after the row's tag and
 * checks the image it reads back. take() wraps shoot() because the QTest macros return early from
 * void functions.
 */
#include "pageshot.h"

#include "controlpanel.h"
#include "pagerenderer.h"
#include "pagescan.h"
#include "panelwindow.h"

#include <QFile>
#include <QTest>

namespace {

using Switches = QMap<QString, QString>;

// QVERIFY and QCOMPARE return from a void function: the picture goes out through \a picture.
void shoot(QImage *picture)
{
    QFETCH(QString, name);
    QFETCH(bool, category);
    QFETCH(QStringList, labels);
    QFETCH(Switches, switches);

    ControlPanel panel;
    QString error;
    QVERIFY2(category ? panel.openCategory(name, &error) : panel.openApplet(name, &error), qPrintable(error));
    QGraphicsWidget *page = panel.window()->page();
    const PageScan scan(page);
    QCOMPARE(scan.labels, labels);
    QCOMPARE(scan.switches, switches);

    const QString path = QStringLiteral(CONTROLPANEL_ARTIFACTS "/%1.png").arg(QTest::currentDataTag());
    // A picture left over from an earlier run is removed first, so a failed render cannot leave an
    // old file that would then pass the checks.
    QFile::remove(path);
    QVERIFY2(PageRenderer::render(page, path, &error), qPrintable(error));
    *picture = QImage(path);
    QCOMPARE(picture->width(), PanelWindow::PageWidth);
    QVERIFY(PageScan::isPicture(*picture));
}

}

void PageShot::addColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("category");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<Switches>("switches");
}

QImage PageShot::take()
{
    QImage picture;
    shoot(&picture);
    return picture;
}
