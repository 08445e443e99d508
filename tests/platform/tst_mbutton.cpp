/*
 * Tests MButton and MButtonGroup. Switches and segmented buttons are put on a TouchStage page and
 * tapped through its view, or driven directly with click() and setChecked(). QSignalSpy and the
 * ToggleLog helper record which signals arrive and in what order. userGesture is data-driven: each
 * row names a gesture, then the click count, the final checked state and the clicks on the row
 * beneath that the gesture must produce. The group tests cover exclusive choice, ids, moving
 * buttons between groups, and deleting buttons or the group while signals are being delivered.
 */
#include "sceneclick.h"
#include "socialguitest.h"
#include "touchstage.h"

#include <mbutton.h>
#include <mbuttongroup.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mstylablewidget.h>

#include <QPointer>
#include <QSignalSpy>

namespace {

// A checkable switch-view button. Passing the page as parent keeps it alive until the page owns it
// through a layout.
MButton *makeSwitch(QGraphicsItem *parent)
{
    auto *button = new MButton(parent);
    button->setViewType(MButton::switchType);
    button->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    button->setCheckable(true);
    return button;
}

// A checkable group-view button, the kind an MButtonGroup holds as one segment of a choice.
MButton *makeSegment(const QString &text, QGraphicsItem *parent)
{
    auto *button = new MButton(text, parent);
    button->setViewType(MButton::groupType);
    button->setCheckable(true);
    return button;
}

// "name:on name:off ..." in the order the buttons emitted toggled().
class ToggleLog : public QObject
{
public:
    // Each connection appends the button's name and new state, so entries keeps the order of
    // toggled() across all watched buttons.
    void watch(MButton *button, const QString &name)
    {
        connect(button, &MButton::toggled, this, [this, name](bool on) {
            entries << name + (on ? QStringLiteral(":on") : QStringLiteral(":off"));
        });
    }
    QStringList entries;
};

} // namespace

class TestMButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registering MButton* lets QSignalSpy store buttonClicked() arguments and lets them be read
    // back with value<MButton *>().
    void initTestCase() { qRegisterMetaType<MButton *>(); }
    void userGesture_data();
    void userGesture();
    void setCheckedEmitsOnChangeOnly();
    void exclusiveGroup();
    void nonExclusiveGroup();
    void addingCheckedButtonKeepsEarlierChoice();
    void groupIds();
    void deletionLeavesNoDanglingMember();
};

// Stored as int in the data rows and cast back in userGesture(). TapHidden and DragOff send raw
// mouse events instead of tapping the button.
enum Gesture { Tap, TapDisabled, TapHidden, DragOff, TapTwice };

void TestMButton::userGesture_data()
{
    QTest::addColumn<int>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("checked");
    // Only the hidden case reaches the row: the tap lands on the same spot, which the row now
    // takes.
    QTest::addColumn<int>("rowClicks"); // clicks the row beneath took

    QTest::newRow("tap turns it on") << int(Tap) << 1 << true << 0;
    QTest::newRow("second tap turns it off") << int(TapTwice) << 2 << false << 0;
    QTest::newRow("disabled takes no tap") << int(TapDisabled) << 0 << false << 0;
    QTest::newRow("hidden takes no tap; the row beneath does") << int(TapHidden) << 0 << false << 1;
    QTest::newRow("press dragged off is no click") << int(DragOff) << 0 << false << 0;
}

// A switch on a list row, as the settings pages have them, tapped through the view.
void TestMButton::userGesture()
{
    QFETCH(int, gesture);
    QFETCH(int, clicks);
    QFETCH(bool, checked);
    QFETCH(int, rowClicks);

    TouchStage stage;
    auto *row = new MListItem;
    row->setStyleName(QStringLiteral("CommonPanelInverted"));
    auto *rowLayout = new MLayout;
    auto *rowPolicy = new MLinearLayoutPolicy(rowLayout, Qt::Horizontal);
    row->setLayout(rowLayout);
    MButton *button = makeSwitch(stage.page());
    // Fixed room for the switch, so that hiding it leaves the row where it was.
    rowPolicy->insertStretch(-1);
    rowPolicy->addItem(button, Qt::AlignRight | Qt::AlignVCenter);
    row->setMinimumWidth(480);
    stage.column()->addItem(row);
    stage.column()->insertStretch(-1);
    QVERIFY(stage.show());

    QSignalSpy toggledSpy(button, &MButton::toggled);
    QSignalSpy clickedSpy(button, &MButton::clicked);
    QSignalSpy pressedSpy(button, &MButton::pressed);
    QSignalSpy releasedSpy(button, &MButton::released);
    QSignalSpy rowSpy(row, &MListItem::clicked);
    QGraphicsView *view = stage.view();
    // Taken while the button is still visible, so the hidden and drag cases can press exactly
    // where the switch was.
    const QPoint spot = view->mapFromScene(button->mapToScene(button->rect().center()));

    switch (Gesture(gesture)) {
    case Tap:
        QVERIFY(clickInView(view, button));
        break;
    case TapTwice:
        QVERIFY(clickInView(view, button));
        QVERIFY(clickInView(view, button));
        break;
    case TapDisabled:
        button->setEnabled(false);
        QVERIFY(clickInView(view, button));
        break;
    case TapHidden:
        // Once hidden, the button can no longer be tapped, so the click goes to the viewport at
        // the saved spot.
        button->hide();
        TouchStage::settle();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
        break;
    case DragOff:
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
        // Moving 200 px to the left carries the press off the switch, so the release happens
        // outside it.
        QTest::mouseMove(view->viewport(), spot - QPoint(200, 0));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, spot - QPoint(200, 0));
        break;
    }

    QCOMPARE(clickedSpy.count(), clicks);
    QCOMPARE(toggledSpy.count(), clicks);
    QCOMPARE(button->isChecked(), checked);
    // With two taps, i = 0 expects true and i = 1 expects false.
    for (int i = 0; i < clicks; ++i) {
        // toggled and clicked carry the state after each click: on, then off.
        QCOMPARE(toggledSpy.at(i).at(0).toBool(), i % 2 == 0);
        QCOMPARE(clickedSpy.at(i).at(0).toBool(), i % 2 == 0);
    }
    // A drag produces one press and one release but no click, hence qMax: Tap gives 1, TapTwice 2,
    // DragOff max(0, 1) = 1.
    if (gesture == Tap || gesture == TapTwice || gesture == DragOff) {
        QCOMPARE(pressedSpy.count(), qMax(clicks, 1));
        QCOMPARE(releasedSpy.count(), qMax(clicks, 1));
    } else {
        // A disabled or hidden button must not even see the press; released is not checked here.
        QCOMPARE(pressedSpy.count(), 0);
    }
    QCOMPARE(rowSpy.count(), rowClicks);
}

void TestMButton::setCheckedEmitsOnChangeOnly()
{
    MButton button;
    QSignalSpy toggledSpy(&button, &MButton::toggled);
    QSignalSpy clickedSpy(&button, &MButton::clicked);

    button.setChecked(true); // not checkable yet: ignored
    QVERIFY(!button.isChecked());
    button.setCheckable(true);
    // The second setChecked(true) changes nothing, so toggled counts only true then false, which
    // makes 2. setChecked never counts as a click.
    button.setChecked(true);
    button.setChecked(true);
    button.setChecked(false);
    QCOMPARE(toggledSpy.count(), 2);
    QCOMPARE(clickedSpy.count(), 0);

    // A push button clicks without a state.
    MButton push(QStringLiteral("Go"));
    QSignalSpy pushToggled(&push, &MButton::toggled);
    QSignalSpy pushClicked(&push, &MButton::clicked);
    push.click();
    QCOMPARE(pushClicked.count(), 1);
    QCOMPARE(pushToggled.count(), 0);
    // A disabled button ignores click(), so the count stays at 1.
    push.setEnabled(false);
    push.click();
    QCOMPARE(pushClicked.count(), 1);
}

void TestMButton::exclusiveGroup()
{
    TouchStage stage;
    auto *groupLayout = new MLayout;
    auto *groupPolicy = new MLinearLayoutPolicy(groupLayout, Qt::Vertical);
    auto *group = new MButtonGroup(stage.page());
    MButton *first = makeSegment(QStringLiteral("From people I follow"), stage.page());
    MButton *second = makeSegment(QStringLiteral("From anyone"), stage.page());
    // Checked before it joins the group, so the group starts with first as its choice.
    first->setChecked(true);
    groupPolicy->addItem(first, Qt::AlignHCenter);
    groupPolicy->addItem(second, Qt::AlignHCenter);
    // Explicit ids; checkedId() reports these values.
    group->addButton(first, 1);
    group->addButton(second, 2);
    stage.column()->addItem(groupLayout, Qt::AlignHCenter);
    stage.column()->insertStretch(-1);
    // A new group is exclusive without being told.
    QVERIFY(group->exclusive());
    QVERIFY(stage.show());

    // The log starts after setup, so the checks made while building the page are not recorded.
    ToggleLog log;
    log.watch(first, QStringLiteral("first"));
    log.watch(second, QStringLiteral("second"));
    QSignalSpy groupClicks(group, &MButtonGroup::buttonClicked);
    QSignalSpy secondClicks(second, &MButton::clicked);

    // Choosing the other one unchecks the first, which says so first.
    QVERIFY(clickInView(stage.view(), second));
    QCOMPARE(log.entries, QStringList({QStringLiteral("first:off"), QStringLiteral("second:on")}));
    QCOMPARE(group->checkedButton(), second);
    QCOMPARE(group->checkedId(), 2);
    QCOMPARE(groupClicks.count(), 1);
    QCOMPARE(groupClicks.at(0).at(0).value<MButton *>(), second);

    // Tapping the chosen one again keeps it chosen, and still is a click.
    log.entries.clear();
    // In an exclusive group the checked button cannot be unchecked by a tap: there is no
    // toggled(), but clicked(true) and buttonClicked() still fire.
    QVERIFY(clickInView(stage.view(), second));
    QVERIFY(second->isChecked());
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(secondClicks.count(), 2);
    QCOMPARE(secondClicks.at(1).at(0).toBool(), true);
    QCOMPARE(groupClicks.count(), 2);

    // setChecked works as a click does on the other button, without clicks.
    first->setChecked(true);
    QCOMPARE(log.entries, QStringList({QStringLiteral("second:off"), QStringLiteral("first:on")}));
    QCOMPARE(group->checkedButton(), first);
    QCOMPARE(groupClicks.count(), 2);

    // Unchecking by program leaves the group without a choice.
    log.entries.clear();
    // In an exclusive group only a programmatic uncheck can leave no choice; checkedId() then
    // reports -1.
    first->setChecked(false);
    QCOMPARE(log.entries, QStringList({QStringLiteral("first:off")}));
    QCOMPARE(group->checkedButton(), static_cast<MButton *>(nullptr));
    QCOMPARE(group->checkedId(), -1);
}

void TestMButton::nonExclusiveGroup()
{
    MButtonGroup group;
    // Without exclusivity, each click flips only its own button.
    group.setExclusive(false);
    MButton *first = makeSegment(QStringLiteral("a"), nullptr);
    MButton *second = makeSegment(QStringLiteral("b"), nullptr);
    group.addButton(first);
    group.addButton(second);

    first->click();
    second->click();
    QVERIFY(first->isChecked());
    QVERIFY(second->isChecked());
    first->click();
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    // These buttons have no parent and the group does not delete them, so the test does.
    delete first;
    delete second;
}

// A page sets each button from a stored value before it adds the button:
// the group keeps the choice it has, and the added button is unchecked.
void TestMButton::addingCheckedButtonKeepsEarlierChoice()
{
    MButtonGroup group;
    MButton *first = makeSegment(QStringLiteral("a"), nullptr);
    MButton *second = makeSegment(QStringLiteral("b"), nullptr);
    // first is already in the group as its choice before second arrives checked.
    first->setChecked(true);
    group.addButton(first);
    ToggleLog log;
    log.watch(first, QStringLiteral("first"));
    second->setChecked(true);
    // Adding a checked button to a group that already has a choice unchecks the newcomer; first is
    // not toggled, so the log stays empty.
    group.addButton(second);
    QVERIFY(first->isChecked());
    QVERIFY(!second->isChecked());
    QCOMPARE(log.entries, QStringList());
    delete first;
    delete second;
}

void TestMButton::groupIds()
{
    MButtonGroup group;
    MButton *a = makeSegment(QStringLiteral("a"), nullptr);
    MButton *b = makeSegment(QStringLiteral("b"), nullptr);
    MButton *c = makeSegment(QStringLiteral("c"), nullptr);
    MButton stranger;
    // Buttons added without an id get automatic ones counting down from -2: b gets -2, c gets -3.
    // -1 is kept for "not a member".
    group.addButton(a, 42);
    group.addButton(b);
    group.addButton(c);
    QCOMPARE(group.id(a), 42);
    QCOMPARE(group.id(b), -2);
    QCOMPARE(group.id(c), -3);
    QCOMPARE(group.id(&stranger), -1);
    QCOMPARE(group.button(-3), c);
    // An id no member has gives null.
    QCOMPARE(group.button(7), static_cast<MButton *>(nullptr));
    QCOMPARE(group.buttons(), QList<MButton *>({a, b, c}));
    QCOMPARE(a->group(), &group);
    QCOMPARE(stranger.group(), static_cast<MButtonGroup *>(nullptr));

    // Added again: a new id, no second membership.
    group.addButton(a, 7);
    QCOMPARE(group.id(a), 7);
    QCOMPARE(group.buttons().count(a), 1);

    // A button moves to another group whole.
    MButtonGroup other;
    // Joining other takes b out of group, which then reports -1 for b and lists only a and c.
    other.addButton(b, 1);
    QCOMPARE(group.id(b), -1);
    QCOMPARE(group.buttons(), QList<MButton *>({a, c}));
    QCOMPARE(b->group(), &other);

    // Removal clears the button's group pointer.
    group.removeButton(c);
    QCOMPARE(c->group(), static_cast<MButtonGroup *>(nullptr));
    QCOMPARE(group.buttons(), QList<MButton *>({a}));
    // Null is ignored both when adding and when removing, so only a stays listed.
    group.removeButton(nullptr);
    group.addButton(nullptr);
    QCOMPARE(group.buttons().size(), 1);
    delete a;
    delete b;
    delete c;
}

void TestMButton::deletionLeavesNoDanglingMember()
{
    auto *group = new MButtonGroup;
    MButton *kept = makeSegment(QStringLiteral("kept"), nullptr);
    MButton *gone = makeSegment(QStringLiteral("gone"), nullptr);
    group->addButton(kept);
    group->addButton(gone);
    // gone holds the group's choice when it is deleted.
    gone->setChecked(true);
    delete gone;
    // The deleted member is dropped from the list, and the choice it held is cleared instead of
    // left pointing at it.
    QCOMPARE(group->buttons(), QList<MButton *>({kept}));
    QCOMPARE(group->checkedButton(), static_cast<MButton *>(nullptr));
    kept->click(); // checks kept; would walk the deleted member if it were still listed
    QCOMPARE(group->checkedButton(), kept);

    // Deleting the group clears the group pointer of its remaining members.
    delete group;
    QCOMPARE(kept->group(), static_cast<MButtonGroup *>(nullptr));
    QSignalSpy clicks(kept, &MButton::clicked);
    kept->click();
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!kept->isChecked()); // out of the group, a click unchecks it again
    delete kept;

    // A toggled(false) receiver that deletes the group while it unchecks members.
    auto *doomed = new MButtonGroup;
    MButton *one = makeSegment(QStringLiteral("one"), nullptr);
    MButton *two = makeSegment(QStringLiteral("two"), nullptr);
    doomed->addButton(one);
    doomed->addButton(two);
    one->setChecked(true);
    // QPointer becomes null when the group is destroyed, which is how the test sees the deletion.
    QPointer<MButtonGroup> watch(doomed);
    connect(one, &MButton::toggled, this, [doomed](bool on) {
        if (!on)
            delete doomed;
    });
    // The click must finish after the group is gone: two ends checked and no longer refers to a
    // group.
    two->click();
    QVERIFY(watch.isNull());
    QVERIFY(two->isChecked());
    QCOMPARE(two->group(), static_cast<MButtonGroup *>(nullptr));
    delete one;
    delete two;
}

SOCIAL_GUI_TEST_MAIN(TestMButton)
#include "tst_mbutton.moc"
