/*
 * Tests MLayout with MLinearLayoutPolicy on a TouchStage page. Each test fills the page's column,
 * shows the stage, lets layouts settle, and compares where widgets lie on the page with
 * hand-computed rectangles. Fixed-size blocks make positions exact; wrapped labels check
 * height-for-width; other tests cover relayout after changes, which object deletes which, and the
 * warnings for refused input. Geometry is read only after show() or settle(), because layout
 * requests run as posted events.
 */
#include "socialguitest.h"
#include "touchstage.h"

#include <mbutton.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mseparator.h>
#include <mstylablewidget.h>

#include <QPointer>

namespace {

// A block of a fixed size, so that where the layout puts it is known exactly.
MStylableWidget *block(qreal width, qreal height, QGraphicsItem *parent)
{
    // The parent keeps the block alive until a layout takes it, as the settings pages do.
    auto *widget = new MStylableWidget(parent);
    widget->setPreferredSize(width, height);
    // Fixed in both directions, so the column neither widens the block to the page's width nor
    // shares spare height with it.
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return widget;
}

// Long enough to wrap at the widths used below; wrappedLabelGrowsWhenNarrower asserts that it
// does.
const QString LongText = QStringLiteral("Notifications about the direct messages people send you");

} // namespace

class TestMLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnInOrderHiddenTakeNoRoom_data();
    void columnInOrderHiddenTakeNoRoom();
    void nestedRowsAndAlignment();
    void stretch_data();
    void stretch();
    void wrappedLabelGrowsWhenNarrower();
    void changesAfterShownRelayout();
    void ownership();
    void badInputIsRefused();
};

void TestMLayout::columnInOrderHiddenTakeNoRoom_data()
{
    QTest::addColumn<bool>("hideBeforeAdding");
    QTest::addColumn<qreal>("spacing");
    // Hiding after the page is laid out checks relayout; hiding before adding checks that the
    // first layout already skips the widget. Spacing checks that the hidden widget's gap goes too.
    QTest::newRow("hidden while shown") << false << qreal(0);
    QTest::newRow("hidden while shown, spaced") << false << qreal(10);
    QTest::newRow("hidden before added, spaced") << true << qreal(10);
}

void TestMLayout::columnInOrderHiddenTakeNoRoom()
{
    QFETCH(bool, hideBeforeAdding);
    QFETCH(qreal, spacing);

    TouchStage stage;
    MLinearLayoutPolicy *column = stage.column();
    column->setSpacing(spacing);
    // Left 5, top 7, right 5, bottom 0, so the first block sits at (5, 7).
    column->setContentsMargins(5, 7, 5, 0);
    MStylableWidget *a = block(100, 40, stage.page());
    MStylableWidget *b = block(100, 60, stage.page());
    MStylableWidget *c = block(100, 30, stage.page());
    if (hideBeforeAdding)
        b->hide();
    column->addItem(a, Qt::AlignLeft);
    column->addItem(b, Qt::AlignLeft);
    column->addItem(c, Qt::AlignLeft);
    column->insertStretch(-1);
    // The stretch is not counted, and a hidden widget still keeps its index.
    QCOMPARE(column->count(), 3);
    QCOMPARE(column->itemAt(1), b);
    QVERIFY(stage.show());

    QCOMPARE(stage.onPage(a), QRectF(5, 7, 100, 40));
    if (!hideBeforeAdding) {
        // With spacing 10: b at 7 + 40 + 10 = 57; c at 7 + 40 + 60 + 2 × 10 = 127.
        QCOMPARE(stage.onPage(b), QRectF(5, 7 + 40 + spacing, 100, 60));
        QCOMPARE(stage.onPage(c), QRectF(5, 7 + 100 + 2 * spacing, 100, 30));
        b->hide();
        TouchStage::settle();
    }
    // No room and no spacing for the hidden one.
    QCOMPARE(stage.onPage(c), QRectF(5, 7 + 40 + spacing, 100, 30));

    // Showing b again puts c back at its first place.
    b->show();
    TouchStage::settle();
    QCOMPARE(stage.onPage(c), QRectF(5, 7 + 100 + 2 * spacing, 100, 30));
}

// A header row (label and switch) and a list row, built as the settings pages
// build them: widgets made with the page as parent, rows filled before they
// are set on anything.
void TestMLayout::nestedRowsAndAlignment()
{
    TouchStage stage(QSizeF(480, 600));
    QGraphicsWidget *page = stage.page();

    auto *header = new MLayout;
    auto *headerPolicy = new MLinearLayoutPolicy(header, Qt::Horizontal);
    // Made with the page as parent, then handed to a row layout that is itself added to the page's
    // column.
    auto *title = new MLabel(QStringLiteral("Twitter notifications"), page);
    title->setStyleName(QStringLiteral("CommonHeaderInverted"));
    title->setWordWrap(true);
    auto *headerSwitch = new MButton(page);
    headerSwitch->setViewType(MButton::switchType);
    // The title has no horizontal alignment, so it takes all the width the switch does not.
    headerPolicy->addItem(title, Qt::AlignVCenter);
    headerPolicy->addItem(headerSwitch, Qt::AlignLeft | Qt::AlignVCenter);
    stage.column()->addItem(header);

    auto *row = new MListItem;
    auto *rowLayout = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(rowLayout, Qt::Horizontal);
    row->setLayout(rowLayout);
    auto *small = block(50, 20, page);
    auto *rowSwitch = new MButton(page);
    rowSwitch->setViewType(MButton::switchType);
    rowPolicy->addItem(small, Qt::AlignLeft | Qt::AlignTop);
    rowPolicy->insertStretch(-1);
    rowPolicy->addItem(rowSwitch, Qt::AlignRight | Qt::AlignVCenter);
    // Widgets of a layout set on a widget become that widget's children.
    QCOMPARE(small->parentItem(), row);
    QCOMPARE(rowSwitch->parentItem(), row);
    stage.column()->addItem(row);

    auto *centred = block(100, 10, page);
    stage.column()->addItem(centred, Qt::AlignHCenter);
    stage.column()->insertStretch(-1);
    QVERIFY(stage.show());

    // Widgets of the nested header layout end up as direct children of the page, the widget that
    // holds the outer layout.
    QCOMPARE(title->parentItem(), page);
    QCOMPARE(row->parentItem(), page);
    const QRectF titleRect = stage.onPage(title);
    const QRectF headerSwitchRect = stage.onPage(headerSwitch);
    QCOMPARE(titleRect.topLeft(), QPointF(0, 0));
    // The switch starts where the title ends and reaches the right edge; AlignVCenter lines their
    // centres up.
    QCOMPARE(headerSwitchRect.left(), titleRect.right());
    QCOMPARE(headerSwitchRect.right(), 480.0);
    QCOMPARE(headerSwitchRect.center().y(), titleRect.center().y());

    const QRectF rowRect = stage.onPage(row);
    // The row starts right under the title, with no spacing, and spans the whole 480-wide page.
    QCOMPARE(rowRect, QRectF(0, titleRect.bottom(), 480, rowRect.height()));
    QCOMPARE(stage.onPage(small).topLeft(), rowRect.topLeft());
    const QRectF rowSwitchRect = stage.onPage(rowSwitch);
    QCOMPARE(rowSwitchRect.right(), 480.0);
    QCOMPARE(rowSwitchRect.center().y(), rowRect.center().y());

    // Centred in 480: (480 − 100) / 2 = 190, right under the row.
    QCOMPARE(stage.onPage(centred), QRectF(190, rowRect.bottom(), 100, 10));
}

void TestMLayout::stretch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("firstTop");
    QTest::addColumn<qreal>("secondTop");
    // The page is 400 high, the blocks 50 and 30.
    QTest::newRow("at the end") << -1 << qreal(0) << qreal(50);
    // The stretch between them pushes second down to 400 − 30 = 370.
    QTest::newRow("between") << 1 << qreal(0) << qreal(370);
    // Both are pushed down: first to 400 − 50 − 30 = 320, second to 370.
    QTest::newRow("at the start") << 0 << qreal(320) << qreal(370);
}

void TestMLayout::stretch()
{
    QFETCH(int, index);
    QFETCH(qreal, firstTop);
    QFETCH(qreal, secondTop);

    TouchStage stage(QSizeF(200, 400));
    // Preferred widgets: they would share the room if the stretch took none.
    auto *first = new MStylableWidget(stage.page());
    first->setPreferredSize(200, 50);
    auto *second = new MStylableWidget(stage.page());
    second->setPreferredSize(200, 30);
    stage.column()->addItem(first);
    stage.column()->addItem(second);
    // An index of -1 appends; 0 and 1 put the stretch before the first or the second widget.
    stage.column()->insertStretch(index, 4);
    QVERIFY(stage.show());

    QCOMPARE(stage.onPage(first), QRectF(0, firstTop, 200, 50));
    QCOMPARE(stage.onPage(second), QRectF(0, secondTop, 200, 30));
}

void TestMLayout::wrappedLabelGrowsWhenNarrower()
{
    MLabel label(LongText);
    label.setStyleName(QStringLiteral("CommonSingleTitleInverted"));
    // Without word wrap, a width constraint does not change the height: 150 still gives one line.
    const qreal line = label.effectiveSizeHint(Qt::PreferredSize).height();
    QCOMPARE(label.effectiveSizeHint(Qt::PreferredSize, QSizeF(150, -1)).height(), line); // no wrap

    label.setWordWrap(true);
    // Word wrap turns on height-for-width, which is what makes the width argument of
    // effectiveSizeHint matter below.
    QVERIFY(label.sizePolicy().hasHeightForWidth());
    const qreal wide = label.effectiveSizeHint(Qt::PreferredSize, QSizeF(400, -1)).height();
    const qreal narrow = label.effectiveSizeHint(Qt::PreferredSize, QSizeF(150, -1)).height();
    // A narrower width wraps into more lines; the message prints all three heights when the check
    // fails.
    QVERIFY2(wide >= line && narrow > wide, qPrintable(QStringLiteral("%1 %2 %3").arg(line).arg(wide).arg(narrow)));
    // It may be made narrower than its one line, down to a word's width.
    const qreal minimum = label.effectiveSizeHint(Qt::MinimumSize).width();
    QVERIFY(minimum > 0 && minimum < label.effectiveSizeHint(Qt::PreferredSize).width());

    // On a page the label takes the height its width needs; what follows starts below it.
    for (const qreal width : {480.0, 200.0}) {
        TouchStage stage(QSizeF(width, 800));
        auto *onPage = new MLabel(LongText, stage.page());
        onPage->setStyleName(QStringLiteral("CommonSingleTitleInverted"));
        onPage->setWordWrap(true);
        MStylableWidget *below = block(10, 10, stage.page());
        stage.column()->addItem(onPage);
        stage.column()->addItem(below);
        stage.column()->insertStretch(-1);
        QVERIFY(stage.show());
        // The label's own hint for that width, so the check holds whatever the font and style make
        // of it.
        const qreal expected = onPage->effectiveSizeHint(Qt::PreferredSize, QSizeF(width, -1)).height();
        QCOMPARE(stage.onPage(onPage).height(), expected);
        QCOMPARE(stage.onPage(below).top(), expected);
        // At 200 wide the label needs more lines than at 400.
        if (width < 480)
            QVERIFY(expected > wide);
    }
}

void TestMLayout::changesAfterShownRelayout()
{
    TouchStage stage;
    auto *label = new MLabel(QStringLiteral("short"), stage.page());
    label->setWordWrap(true);
    MStylableWidget *below = block(10, 10, stage.page());
    stage.column()->addItem(label);
    stage.column()->addItem(below);
    stage.column()->insertStretch(-1);
    QVERIFY(stage.show());
    const qreal oneLine = stage.onPage(label).height();
    QCOMPARE(stage.onPage(below).top(), oneLine);

    // An item added to a shown page (after the stretch: at the bottom), and a
    // label that grows, are laid out again.
    MStylableWidget *late = block(10, 10, stage.page());
    stage.column()->addItem(late);
    TouchStage::settle();
    // The stretch sits before late, so late goes to the bottom of the 800-high page: 800 − 10 =
    // 790.
    QCOMPARE(stage.onPage(late), QRectF(0, 790, 10, 10));

    // Doubled text wraps into more lines; the new height must reach the widget below.
    label->setText(LongText + QLatin1Char(' ') + LongText);
    TouchStage::settle();
    QVERIFY(stage.onPage(label).height() > oneLine);
    QCOMPARE(stage.onPage(below).top(), stage.onPage(label).bottom());

    // Removed from the layout, the widget stays and no longer counts.
    MLayout *layout = stage.column()->layout();
    // label, below and late; the stretch is not counted.
    QCOMPARE(layout->count(), 3);
    // Removing index 0 takes out the label; below moves up to the top while the label stays a
    // child of the page.
    layout->removeAt(0);
    TouchStage::settle();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(0), below);
    QCOMPARE(stage.onPage(below).top(), 0.0);
    QCOMPARE(label->parentItem(), stage.page());
}

void TestMLayout::ownership()
{
    // A widget deleted from under a layout leaves it.
    auto *page = new MStylableWidget;
    // Giving the page to the constructor sets this layout on the page.
    auto *layout = new MLayout(page);
    auto *policy = new MLinearLayoutPolicy(layout, Qt::Vertical);
    QCOMPARE(page->layout(), layout);
    QCOMPARE(layout->policy(), policy);
    QCOMPARE(policy->layout(), layout);
    QCOMPARE(policy->orientation(), Qt::Vertical);
    auto *row = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(row, Qt::Horizontal);
    QPointer<MLabel> inRow = new MLabel(QStringLiteral("in a row"), page);
    QPointer<MLabel> gone = new MLabel(QStringLiteral("gone"), page);
    QPointer<MSeparator> separator = new MSeparator(page);
    rowPolicy->addItem(inRow);
    rowPolicy->addItem(gone);
    policy->addItem(row);
    policy->addItem(separator);
    // Deleting a widget removes it from the row: the row keeps one item, and the column still
    // holds the row and the separator.
    delete gone;
    QCOMPARE(row->count(), 1);
    QCOMPARE(policy->count(), 2);

    // A new policy takes the old one's place.
    auto *replacement = new MLinearLayoutPolicy(layout, Qt::Horizontal);
    QCOMPARE(layout->policy(), replacement);
    QCOMPARE(layout->count(), 2);

    // The page takes its layout, the nested one, the policies and its widgets
    // with it (a leak or a second delete shows under valgrind or ASan).
    delete page;
    QVERIFY(inRow.isNull());
    QVERIFY(separator.isNull());

    // A layout never set on a widget, deleted with its nested row: the
    // widgets stay with their parent.
    MStylableWidget holder;
    auto *loose = new MLayout;
    new MLinearLayoutPolicy(loose, Qt::Vertical);
    auto *looseRow = new MLayout;
    new MLinearLayoutPolicy(looseRow, Qt::Horizontal);
    QPointer<MLabel> kept = new MLabel(QStringLiteral("kept"), &holder);
    looseRow->policy()->addItem(kept);
    loose->policy()->addItem(looseRow);
    // Deleting the loose layout deletes its nested row but not the label, which holder owns; the
    // label is only detached from its layout.
    delete loose;
    QVERIFY(!kept.isNull());
    QCOMPARE(kept->parentLayoutItem(), static_cast<QGraphicsLayoutItem *>(nullptr));
}

void TestMLayout::badInputIsRefused()
{
    MStylableWidget page;
    auto *layout = new MLayout(&page);
    auto *policy = new MLinearLayoutPolicy(layout, Qt::Vertical);
    auto *row = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(row, Qt::Horizontal);
    policy->addItem(row);

    // Each ignoreMessage expects that exact warning, and the test fails if it is not emitted;
    // every refused call leaves the counts unchanged.
    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy::addItem: no item");
    policy->addItem(nullptr);
    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy::addItem: a layout cannot hold itself");
    policy->addItem(layout);
    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy::addItem: a layout cannot hold a layout it is part of");
    // row is already inside layout, so putting layout into row would make a cycle; the page holds
    // layout, so it is refused for the same reason.
    rowPolicy->addItem(layout);
    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy::addItem: a layout cannot hold a layout it is part of");
    rowPolicy->addItem(&page);
    QCOMPARE(policy->count(), 1);
    QCOMPARE(row->count(), 0);
    // Indexes outside the range give null, and removeAt(9) does nothing.
    QCOMPARE(layout->itemAt(5), static_cast<QGraphicsLayoutItem *>(nullptr));
    QCOMPARE(layout->itemAt(-1), static_cast<QGraphicsLayoutItem *>(nullptr));
    layout->removeAt(9);
    QCOMPARE(policy->count(), 1);

    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy: made without a layout; it lays nothing out");
    // A policy made without a layout warns once, then refuses items and ignores stretches.
    MLinearLayoutPolicy orphan(nullptr, Qt::Vertical);
    QTest::ignoreMessage(QtWarningMsg, "MLinearLayoutPolicy::addItem: no layout");
    orphan.addItem(row);
    orphan.insertStretch(-1);
    QCOMPARE(orphan.count(), 0);
    QCOMPARE(orphan.itemAt(0), static_cast<QGraphicsLayoutItem *>(nullptr));
}

SOCIAL_GUI_TEST_MAIN(TestMLayout)
#include "tst_mlayout.moc"
