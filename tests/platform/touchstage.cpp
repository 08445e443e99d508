/*
 * Builds an offscreen page: a stylable widget with a vertical linear layout policy, placed in a
 * scene shown by a frameless view with no scroll bars, so points in the view map straight onto the
 * page. show() waits for the window to be exposed, and settle() runs posted layout events before
 * tests read geometry with onPage().
 */
#include "touchstage.h"

#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mstylablewidget.h>

#include <QCoreApplication>
#include <QTest>

TouchStage::TouchStage(const QSizeF &size)
    : sceneView(&graphicsScene)
    , pageWidget(new MStylableWidget)
    , pageLayout(new MLayout)
    , pagePolicy(new MLinearLayoutPolicy(pageLayout, Qt::Vertical))
{
    graphicsScene.addItem(pageWidget);
    pageWidget->setLayout(pageLayout);
    pageWidget->resize(size);
    graphicsScene.setSceneRect(QRectF(QPointF(), size));
    sceneView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sceneView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sceneView.setFrameShape(QFrame::NoFrame);
    sceneView.resize(size.toSize());
}

TouchStage::~TouchStage() = default;

bool TouchStage::show()
{
    sceneView.show();
    const bool shown = QTest::qWaitForWindowExposed(&sceneView);
    settle();
    return shown;
}

void TouchStage::settle()
{
    // Layout requests are posted events; a second pass catches nested ones.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QRectF TouchStage::onPage(QGraphicsWidget *widget) const
{
    // Maps through any nested rows, so the rectangle is measured from the page's top left.
    return pageWidget->mapRectFromItem(widget, widget->rect());
}
