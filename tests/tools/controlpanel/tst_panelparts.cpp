#include "briefrow.h"
#include "categorypage.h"
#include "pagerenderer.h"
#include "pagescan.h"
#include "panelwindow.h"
#include "socialguitest.h"

#include <dcpbrief.h>
#include <dcpstylablewidget.h>
#include <mbutton.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>

#include <QSignalSpy>

namespace {

// A brief the test steers: what it offers, and the values the control panel passed to it.
class SteeredBrief : public DcpBrief
{
public:
    // The type defaults to Toggle; passing Label makes the row show no switch at all, as the
    // "label brief" data row checks.
    explicit SteeredBrief(int type = DcpWidgetType::Toggle) : type(type) {}
    int widgetTypeID() const override { return type; }
    QString titleText() const override { return title; }
    QString valueText() const override { return text; }
    bool toggle() const override { return toggled; }
    QVariant value() const override { return current; }
    // Records each value the control panel writes, and makes it current. Tests check that received
    // stays empty when a row only displays the brief, so display and user writes can be told
    // apart.
    void setValue(const QVariant &value) override
    {
        received << value;
        current = value;
    }

    // Imitates a brief whose backing data changed: it sets the value and toggle state, then emits
    // valuesChanged. An invalid QVariant here stands for a brief that offers no value.
    void change(const QVariant &value, bool toggleState = false)
    {
        current = value;
        toggled = toggleState;
        emit valuesChanged();
    }

    int type;
    QString title = QStringLiteral("Steered");
    QString text;
    bool toggled = false;
    QVariant current;
    QVariantList received;
};

// A page the test steers: whether it may be left, and how tall it wants to be.
class SteeredPage : public DcpStylableWidget
{
public:
    // Preferred width 200 and the given height. One checkable switch-type button named
    // "steered-switch" sits at the top, with a stretch below it, so findSwitch can find it by
    // name.
    explicit SteeredPage(qreal height = 100)
    {
        setPreferredSize(200, height);
        auto *layout = new MLayout;
        auto *column = new MLinearLayoutPolicy(layout, Qt::Vertical);
        button = new MButton(this);
        button->setViewType(MButton::switchType);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("steered-switch"));
        column->addItem(button);
        column->insertStretch(-1);
        setLayout(layout);
    }
    // Counts each call so tests can check how often the window asked; the return value decides
    // whether the page may be left.
    bool back() override
    {
        ++backCalls;
        return mayLeave;
    }

    MButton *button;
    bool mayLeave = true;
    int backCalls = 0;
};

}

class TestPanelParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void briefRowShowsTheBrief_data();
    void briefRowShowsTheBrief();
    void briefRowFollowsValuesChanged();
    void briefRowClickWritesTheNewState();
    void briefRowOutlivesItsBrief();
    void categoryPageRowsAndOwnership();
    void windowLaysThePageOutPortrait_data();
    void windowLaysThePageOutPortrait();
    void windowOwnsItsPages();
    void pageClosingItself();
    void closeAsksBack();
    void windowClickIsAUsersClick();
    void rendersWhatIsShown();
};

void TestPanelParts::briefRowShowsTheBrief_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("toggleState");
    // The switch reads "on" or "off", with ",disabled" added when the brief's value is invalid. A
    // valid value wins over the toggle state: value false with toggle true gives "off". Only
    // without a value does the toggle decide, so no value with toggle on gives "on,disabled".
    QTest::addColumn<QString>("expected"); // the switch as PageScan tells it; empty: no switch

    QTest::newRow("value on") << int(DcpWidgetType::Toggle) << QVariant(true) << false << "on";
    QTest::newRow("value off") << int(DcpWidgetType::Toggle) << QVariant(false) << true << "off";
    QTest::newRow("no value, toggle on") << int(DcpWidgetType::Toggle) << QVariant() << true << "on,disabled";
    QTest::newRow("no value, toggle off") << int(DcpWidgetType::Toggle) << QVariant() << false << "off,disabled";
    QTest::newRow("label brief") << int(DcpWidgetType::Label) << QVariant(true) << true << "";
}

void TestPanelParts::briefRowShowsTheBrief()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, toggleState);
    QFETCH(QString, expected);

    // The brief lives on the stack and outlives the window, so the row never sees it deleted here.
    SteeredBrief brief(type);
    brief.current = value;
    brief.toggled = toggleState;
    brief.text = QStringLiteral("Some value");
    PanelWindow window;
    auto *row = new BriefRow(QStringLiteral("SteeredApplet"), &brief);
    window.setPage(row);

    const PageScan scan(row);
    // Both the title and the value text are shown as labels, in that order.
    QCOMPARE(scan.labels, (QStringList{"Steered", "Some value"}));
    if (expected.isEmpty()) {
        QVERIFY(scan.switches.isEmpty());
        QCOMPARE(row->toggleSwitch(), nullptr);
    } else {
        QCOMPARE(scan.switches, (QMap<QString, QString>{{"SteeredApplet", expected}}));
    }
    QVERIFY(brief.received.isEmpty());
    // Drops the row from the window while the stack brief still exists.
    window.setPage(nullptr);
}

void TestPanelParts::briefRowFollowsValuesChanged()
{
    SteeredBrief brief;
    brief.current = true;
    PanelWindow window;
    auto *row = new BriefRow(QStringLiteral("SteeredApplet"), &brief);
    window.setPage(row);
    QCOMPARE(PageScan(row).labels, QStringList{"Steered"}); // an empty value text is not shown

    brief.title = QStringLiteral("Renamed");
    brief.text = QStringLiteral("No account");
    // Title and text are read again on valuesChanged. An invalid value with toggle false must give
    // a disabled, off switch.
    brief.change(QVariant(), false);
    PageScan scan(row);
    QCOMPARE(scan.labels, (QStringList{"Renamed", "No account"}));
    QCOMPARE(scan.switches.value("SteeredApplet"), QStringLiteral("off,disabled"));

    brief.text.clear();
    brief.change(true);
    scan = PageScan(row);
    QCOMPARE(scan.labels, QStringList{"Renamed"});
    QCOMPARE(scan.switches.value("SteeredApplet"), QStringLiteral("on"));
    brief.change(false);
    QCOMPARE(PageScan(row).switches.value("SteeredApplet"), QStringLiteral("off"));
    // Showing what the brief holds never writes back to it.
    QVERIFY(brief.received.isEmpty());
}

void TestPanelParts::briefRowClickWritesTheNewState()
{
    SteeredBrief brief;
    brief.current = false;
    PanelWindow window;
    auto *row = new BriefRow(QStringLiteral("SteeredApplet"), &brief);
    window.setPage(row);
    window.show();

    // Clicking an off switch writes true to the brief. The next check makes sure it arrives as a
    // bool and not as some other type that converts.
    QVERIFY(window.click(row->toggleSwitch()));
    QCOMPARE(brief.received, QVariantList{QVariant(true)});
    QCOMPARE(brief.received.first().type(), QVariant::Bool);
    QVERIFY(row->toggleSwitch()->isChecked());
    QVERIFY(window.click(row->toggleSwitch()));
    QCOMPARE(brief.received, (QVariantList{QVariant(true), QVariant(false)}));

    // A brief that offers no value has a disabled switch: a click reaches nothing.
    brief.change(QVariant());
    // The click itself still succeeds because the switch is on the page, but the disabled switch
    // passes nothing to the brief, so the count stays at 2.
    QVERIFY(window.click(row->toggleSwitch()));
    QCOMPARE(brief.received.size(), 2);
    window.setPage(nullptr);
}

void TestPanelParts::briefRowOutlivesItsBrief()
{
    auto *brief = new SteeredBrief;
    brief->current = true;
    PanelWindow window;
    auto *row = new BriefRow(QStringLiteral("SteeredApplet"), brief);
    window.setPage(row);
    window.show();
    // Deleting the brief must null the row's pointer. After that, clicking the row and rendering
    // it must not touch the brief.
    delete brief;
    QCOMPARE(row->brief(), nullptr);
    QVERIFY(window.click(row->toggleSwitch()));
    QVERIFY(PageRenderer::image(row).width() > 0);
}

void TestPanelParts::categoryPageRowsAndOwnership()
{
    // QPointers let the test see the briefs being deleted together with the page at the end.
    QPointer<SteeredBrief> first = new SteeredBrief;
    first->title = QStringLiteral("First");
    first->current = true;
    QPointer<SteeredBrief> second = new SteeredBrief;
    second->title = QStringLiteral("Second");
    second->current = false;
    // Each row is an applet name, a title for a row that opens a page (empty for a brief row), and
    // a brief (null for a page row).
    auto *page = new CategoryPage(QStringLiteral("qtn_fixture_category"),
                                  {{QStringLiteral("FirstApplet"), QString(), first},
                                   {QStringLiteral("PageApplet"), QStringLiteral("A page"), nullptr},
                                   {QStringLiteral("SecondApplet"), QString(), second}});
    QPointer<CategoryPage> guard = page;
    QSignalSpy requested(page, &CategoryPage::appletRequested);
    PanelWindow window;
    window.setPage(page);
    window.show();

    // The header (no catalogue translates this id), then the rows in the order given.
    const PageScan scan(page);
    QCOMPARE(scan.labels, (QStringList{"qtn_fixture_category", "First", "A page", "Second"}));
    QCOMPARE(scan.switches, (QMap<QString, QString>{{"FirstApplet", "on"}, {"SecondApplet", "off"}}));
    // Only brief rows have switches, listed in page order; the page row between them has none.
    QCOMPARE(window.switchNames(), (QStringList{"FirstApplet", "SecondApplet"}));

    // The page's row asks for its applet; a brief's switch writes to its own brief only.
    MLabel *pageTitle = nullptr;
    // The page exposes no accessor for its row widgets, so the title label is found by its text
    // among the scene's items.
    for (QGraphicsItem *item : page->scene()->items()) {
        auto *label = qobject_cast<MLabel *>(item->toGraphicsObject());
        if (label && label->text() == QLatin1String("A page"))
            pageTitle = label;
    }
    QVERIFY(pageTitle);
    QVERIFY(window.click(pageTitle));
    QCOMPARE(requested.size(), 1);
    // The signal's first argument is the applet name of the clicked row.
    QCOMPARE(requested.first().first().toString(), QStringLiteral("PageApplet"));
    QVERIFY(window.click(window.findSwitch(QStringLiteral("SecondApplet"))));
    QCOMPARE(second->received, QVariantList{QVariant(true)});
    QVERIFY(first->received.isEmpty());

    // The page owns the briefs: they go with it.
    window.setPage(nullptr);
    QVERIFY(guard.isNull());
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

// A page shorter than the screen is stretched to ScreenHeight, while a longer one keeps its
// preferred height. The width is PageWidth in both cases.
void TestPanelParts::windowLaysThePageOutPortrait_data()
{
    QTest::addColumn<qreal>("preferredHeight");
    QTest::addColumn<qreal>("height");
    QTest::newRow("short page fills the screen") << qreal(100) << qreal(PanelWindow::ScreenHeight);
    QTest::newRow("long page keeps its length") << qreal(1500) << qreal(1500);
}

void TestPanelParts::windowLaysThePageOutPortrait()
{
    QFETCH(qreal, preferredHeight);
    QFETCH(qreal, height);
    PanelWindow window;
    auto *page = new SteeredPage(preferredHeight);
    window.setPage(page);
    QCOMPARE(page->size(), QSizeF(PanelWindow::PageWidth, height));
    QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, PanelWindow::PageWidth, height));
    // Laid out at once: the switch has its place on the page.
    QVERIFY(page->button->geometry().width() > 0);
    // The rendered image has the page's size, with a height of 1500.0 giving 1500 pixels.
    QCOMPARE(PageRenderer::image(page).size(), QSize(PanelWindow::PageWidth, int(height)));
}

void TestPanelParts::windowOwnsItsPages()
{
    auto *window = new PanelWindow;
    QPointer<SteeredPage> first = new SteeredPage;
    window->setPage(first);
    // Setting the current page again must not delete it.
    window->setPage(first); // the same page again stays
    QVERIFY(!first.isNull());
    QCOMPARE(window->page(), first.data());

    QPointer<SteeredPage> second = new SteeredPage;
    // Replacing the page deletes the old one, and deleting the window deletes the current one.
    window->setPage(second);
    QVERIFY(first.isNull());
    QCOMPARE(window->page(), second.data());
    delete window;
    QVERIFY(second.isNull());
}

void TestPanelParts::pageClosingItself()
{
    PanelWindow window;
    QPointer<SteeredPage> page = new SteeredPage;
    window.setPage(page);
    window.show();
    QSignalSpy closed(&window, &PanelWindow::pageClosed);

    // The window detaches the page at once, emits pageClosed and hides. It deletes the page only
    // later, so the page is still alive right after the signal, and QTRY_VERIFY spins the event
    // loop until it is gone.
    emit page->closePage();
    // The page asked from one of its own handlers: it goes once control is back in the event loop.
    QVERIFY(!page.isNull());
    QCOMPARE(window.page(), nullptr);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(page.isNull());
}

void TestPanelParts::closeAsksBack()
{
    PanelWindow window;
    QPointer<SteeredPage> page = new SteeredPage;
    page->mayLeave = false;
    window.setPage(page);
    window.show();
    QSignalSpy closed(&window, &PanelWindow::pageClosed);

    // close() asks the page's back(). A false answer refuses the close: the window stays visible
    // and keeps its page, and no pageClosed is emitted.
    QVERIFY(!window.close());
    QCOMPARE(page->backCalls, 1);
    QVERIFY(window.isVisible());
    QCOMPARE(window.page(), page.data());
    QVERIFY(!window.mayLeavePage());
    QCOMPARE(closed.size(), 0);

    page->mayLeave = true;
    // Once back() agrees, the page is gone right away, unlike the deferred delete in
    // pageClosingItself.
    QVERIFY(window.close());
    QVERIFY(page.isNull());
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.size(), 1);
}

void TestPanelParts::windowClickIsAUsersClick()
{
    PanelWindow window;
    // At 2000 high the page is longer than the screen, and the button at y 1800 lies below the
    // first screenful.
    auto *page = new SteeredPage(2000);
    // Far down a long page: the view scrolls to it.
    auto *low = new MButton(page);
    low->setObjectName(QStringLiteral("low"));
    low->setCheckable(true);
    low->setGeometry(QRectF(100, 1800, 120, 60));
    window.setPage(page);
    window.show();
    QSignalSpy clicked(page->button, &MButton::clicked);

    // findSwitch looks up by object name and returns nullptr for a name not on the page.
    QCOMPARE(window.findSwitch(QStringLiteral("steered-switch")), page->button);
    QCOMPARE(window.findSwitch(QStringLiteral("nothing")), nullptr);
    QVERIFY(window.click(page->button));
    QCOMPARE(clicked.size(), 1);
    QVERIFY(page->button->isChecked());
    QVERIFY(window.click(low));
    QVERIFY(low->isChecked());

    low->hide();
    // click() returns false for a hidden item and for an item outside the window's scene.
    QVERIFY(!window.click(low));
    // An item of another scene is not on the page.
    MButton stranger;
    QVERIFY(!window.click(&stranger));
}

void TestPanelParts::rendersWhatIsShown()
{
    PanelWindow window;
    auto *page = new SteeredPage;
    auto *label = new MLabel(QStringLiteral("Rendered text"), page);
    label->setGeometry(QRectF(10, 200, 300, 40));
    window.setPage(page);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    QString error;
    // The page's preferred height of 100 is stretched, so the written picture is a full PageWidth
    // by ScreenHeight.
    QVERIFY2(PageRenderer::render(page, path, &error), qPrintable(error));
    const QImage written(path);
    QCOMPARE(written.size(), QSize(PanelWindow::PageWidth, PanelWindow::ScreenHeight));
    QVERIFY(PageScan::isPicture(written));
    // The label's area differs from the same area without it.
    const QImage before = written.copy(10, 200, 300, 40);
    label->hide();
    // Hiding the label and rendering again proves that the label was actually drawn in that area.
    QVERIFY(PageRenderer::image(page).copy(10, 200, 300, 40) != before);

    // On failure the error names the path that could not be written. An item that belongs to no
    // scene yields "there is no page to render".
    QVERIFY(!PageRenderer::render(page, dir.filePath(QStringLiteral("missing/dir/page.png")), &error));
    QVERIFY2(error.contains(QLatin1String("missing/dir/page.png: cannot write the picture")), qPrintable(error));
    MButton offScene;
    QVERIFY(!PageRenderer::render(&offScene, path, &error));
    QVERIFY2(error.contains(QLatin1String("there is no page to render")), qPrintable(error));
}

SOCIAL_GUI_TEST_MAIN(TestPanelParts)

#include "tst_panelparts.moc"
