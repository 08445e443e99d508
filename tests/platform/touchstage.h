#ifndef TOUCHSTAGE_H
#define TOUCHSTAGE_H

#include <QGraphicsScene>
#include <QGraphicsView>

class MLayout;
class MLinearLayoutPolicy;
class MStylableWidget;

/*!
 * A page as the control panel shows one: a widget with a vertical layout in a
 * scene, shown in a view of a phone's size (offscreen), so that clicks go
 * through the view and the scene like a user's.
 */
class TouchStage
{
public:
    explicit TouchStage(const QSizeF &size = QSizeF(480, 800));
    ~TouchStage();

    MStylableWidget *page() const { return pageWidget; }
    MLinearLayoutPolicy *column() const { return pagePolicy; }
    QGraphicsView *view() { return &sceneView; }
    QGraphicsScene *scene() { return &graphicsScene; }
    //! Shows the view and lets the layouts settle; false if the window never appeared.
    bool show();
    //! Lets posted layout requests run.
    static void settle();
    //! Where \a widget lies on the page.
    QRectF onPage(QGraphicsWidget *widget) const;

private:
    QGraphicsScene graphicsScene;
    QGraphicsView sceneView;
    MStylableWidget *pageWidget;
    MLayout *pageLayout;
    MLinearLayoutPolicy *pagePolicy;
};

#endif
