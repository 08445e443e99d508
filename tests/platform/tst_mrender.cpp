/*
 * Builds a dark-theme settings page on a TouchStage and checks it by counting classes of pixels
 * inside each widget's rectangle. The page is a header with a title and an on switch, a divider, a
 * row with an option and an off switch, a spacer, and a vertical group of two segment buttons. The
 * pixel tests sort pixels into accent blue, near white, or anything other than the background, and
 * count adds them up over a rectangle clipped to the image. The page is rendered twice, before and
 * after the main switch is disabled and the other segment is clicked.
 */
#include "socialguitest.h"
#include "touchstage.h"

#include <mbutton.h>
#include <mbuttongroup.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mseparator.h>
#include <mstylablewidget.h>

#include <QImage>
#include <QPainter>

namespace {

// Every render starts from this colour, so isDrawn counts any pixel the scene painted over it.
const QColor Background(Qt::black);

bool isAccent(QRgb pixel)
{
    // The theme's blue: clearly more blue than red.
    return qBlue(pixel) > 150 && qBlue(pixel) - qRed(pixel) > 100;
}

bool isLight(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

bool isDrawn(QRgb pixel)
{
    // The match is exact: a pixel one step off black already counts as drawn.
    return pixel != Background.rgb();
}

int count(const QImage &image, const QRectF &area, bool (*test)(QRgb))
{
    int found = 0;
    // Rounded outward to whole pixels and clipped to the image, so pixel() is never read outside
    // it; QRectF(10.5, 2.2, 20, 1) becomes columns 10 to 30 and rows 2 and 3.
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            found += test(image.pixel(x, y)) ? 1 : 0;
    }
    return found;
}

MButton *makeSwitch(QGraphicsItem *parent, bool on)
{
    auto *button = new MButton(parent);
    button->setViewType(MButton::switchType);
    button->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    button->setCheckable(true);
    button->setChecked(on);
    return button;
}

} // namespace

// A settings page of the dark theme drawn offscreen into an image.
class TestMRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsPage();
};

void TestMRender::settingsPage()
{
    TouchStage stage(QSizeF(480, 640));
    QGraphicsWidget *page = stage.page();

    auto *header = new MLayout;
    auto *headerPolicy = new MLinearLayoutPolicy(header, Qt::Horizontal);
    auto *title = new MLabel(QStringLiteral("Twitter notifications"), page);
    title->setStyleName(QStringLiteral("CommonHeaderInverted"));
    title->setWordWrap(true);
    MButton *mainSwitch = makeSwitch(page, true);
    headerPolicy->addItem(title, Qt::AlignVCenter);
    headerPolicy->addItem(mainSwitch, Qt::AlignLeft | Qt::AlignVCenter);
    stage.column()->addItem(header);

    auto *separator = new MSeparator(page);
    separator->setStyleName(QStringLiteral("CommonHeaderDividerInverted"));
    stage.column()->addItem(separator);

    auto *row = new MListItem;
    row->setStyleName(QStringLiteral("CommonPanelInverted"));
    auto *rowLayout = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(rowLayout, Qt::Horizontal);
    row->setLayout(rowLayout);
    auto *option = new MLabel(QStringLiteral("Direct messages"), page);
    option->setStyleName(QStringLiteral("CommonSingleTitleInverted"));
    option->setWordWrap(true);
    MButton *offSwitch = makeSwitch(page, false);
    rowPolicy->addItem(option, Qt::AlignLeft | Qt::AlignVCenter);
    rowPolicy->addItem(offSwitch, Qt::AlignRight | Qt::AlignVCenter);
    stage.column()->addItem(row);

    auto *spacer = new MStylableWidget(page);
    spacer->setStyleName(QStringLiteral("CommonLargeSpacer"));
    stage.column()->addItem(spacer);

    auto *groupLayout = new MLayout;
    auto *groupPolicy = new MLinearLayoutPolicy(groupLayout, Qt::Vertical);
    auto *group = new MButtonGroup(page);
    auto *chosen = new MButton(QStringLiteral("From people I follow"), page);
    auto *other = new MButton(QStringLiteral("From anyone"), page);
    for (MButton *segment : {chosen, other}) {
        segment->setViewType(MButton::groupType);
        segment->setCheckable(true);
        groupPolicy->addItem(segment, Qt::AlignHCenter);
        group->addButton(segment);
    }
    chosen->setStyleName(QStringLiteral("CommonTopSplitButtonInverted"));
    other->setStyleName(QStringLiteral("CommonBottomSplitButtonInverted"));
    chosen->setChecked(true);
    stage.column()->addItem(groupLayout, Qt::AlignHCenter);
    // The stretch takes the leftover height below the buttons, which is checked to be empty
    // further down.
    stage.column()->insertStretch(-1, 4);
    // A failed show ends the test before anything is measured.
    QVERIFY(stage.show());

    const auto render = [&stage]() {
        QImage image(480, 640, QImage::Format_RGB32);
        image.fill(Background);
        QPainter painter(&image);
        // Source and target are the same rectangle, so a scene point lands on the same pixel, and
        // the onPage rectangles are counted in the image as they are.
        stage.scene()->render(&painter, QRectF(image.rect()), QRectF(image.rect()));
        return image;
    };
    QImage image = render();

    // Words where the labels are, in light colours.
    QVERIFY(count(image, stage.onPage(title), isLight) > 50);
    QVERIFY(count(image, stage.onPage(option), isLight) > 50);
    // The switch that is on shows the accent, the one that is off does not.
    const int mainAccent = count(image, stage.onPage(mainSwitch), isAccent);
    QVERIFY(mainAccent > 300);
    QCOMPARE(count(image, stage.onPage(offSwitch), isAccent), 0);
    // Drawn but without accent: the off switch is rendered, not merely missing.
    QVERIFY(count(image, stage.onPage(offSwitch), isDrawn) > 300);
    // The divider is a line across; the chosen segment is highlighted.
    const QRectF line = stage.onPage(separator);
    QVERIFY(line.height() >= 1 && line.height() <= 3);
    // A strip at most three pixels high that still holds over 300 drawn pixels must run far across
    // the page.
    QVERIFY(count(image, line, isDrawn) > 300);
    QVERIFY(count(image, stage.onPage(chosen), isAccent) > 1000);
    QCOMPARE(count(image, stage.onPage(other), isAccent), 0);
    QVERIFY(count(image, stage.onPage(other), isDrawn) > 1000);
    // Below the content, the stretch is empty page.
    QCOMPARE(count(image, QRectF(0, stage.onPage(other).bottom() + 2, 480, 40), isDrawn), 0);

    // A disabled switch fades: its accent is gone.
    mainSwitch->setEnabled(false);
    // Both changes go into the one render below; the test expects the group to move the highlight
    // from chosen to other.
    other->click();
    image = render();
    QCOMPARE(count(image, stage.onPage(mainSwitch), isAccent), 0);
    QVERIFY(count(image, stage.onPage(mainSwitch), isDrawn) > 300);
    QVERIFY(count(image, stage.onPage(other), isAccent) > 1000);
    QCOMPARE(count(image, stage.onPage(chosen), isAccent), 0);

    const QString keep = qEnvironmentVariable("MTOUCH_RENDER_DIR");
    // Only the second render is saved, and only when a directory is given.
    if (!keep.isEmpty())
        image.save(keep + QStringLiteral("/settings-page.png"));
}

SOCIAL_GUI_TEST_MAIN(TestMRender)
#include "tst_mrender.moc"
