/*
 * A button drawn from the theme's style in one of three looks: a push button, a switch, or a
 * segment of a group. A mouse press, Space or Enter sets the pressed state and ends in click().
 * click() toggles a checkable button through setChecked(), which tells the group, accessibility
 * and toggled() listeners, and then emits clicked(). Any slot on that path may delete the button,
 * so each step after a signal or group call first checks a QPointer to itself. Its size comes from
 * the width of its text, or from a fixed track for a switch.
 */
#include "mbutton.h"

#include "maccessible.h"
#include "mbuttongroup.h"
#include "mtheme.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>

#include <cmath>

// setViewType() compares against these three values: any other string is stored as defaultType.
const MButton::ViewType MButton::defaultType = QStringLiteral("default");
const MButton::ViewType MButton::switchType = QStringLiteral("switch");
const MButton::ViewType MButton::groupType = QStringLiteral("group");

namespace {

// The track of a switch, centred in the space it is given.
const QSizeF SwitchTrack(64, 32);
// Room around the text of a push button or a segment.
const qreal TextPadding = 24;
// The width of the ring around the button with the keyboard focus.
const qreal FocusRing = 3;

} // namespace

MButton::MButton(QGraphicsItem *parent)
    : MButton(QString(), parent)
{
}

MButton::MButton(const QString &text, QGraphicsItem *parent)
    : MStylableWidget(parent)
    , type(defaultType)
    , label(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

MButton::~MButton()
{
    if (buttonGroup)
        buttonGroup->removeButton(this);
}

void MButton::setViewType(const ViewType &viewType)
{
    // An unknown name falls back to the default look, so viewType() only ever returns one of the
    // three constants.
    const ViewType known = viewType == switchType || viewType == groupType ? viewType : defaultType;
    if (known == type)
        return;
    type = known;
    // A switch has one size; a segment is no wider than its group's style.
    if (type == switchType)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    else if (type == groupType)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

MButton::ViewType MButton::viewType() const
{
    return type;
}

void MButton::setText(const QString &text)
{
    if (text == label)
        return;
    label = text;
    updateGeometry();
    update();
}

QString MButton::text() const
{
    return label;
}

void MButton::setCheckable(bool on)
{
    if (on == checkable)
        return;
    // Unchecked while still checkable: once checkable is false, setChecked() returns early and the
    // group and toggled() listeners would never hear of it.
    if (!on && checked)
        setChecked(false);
    checkable = on;
    update();
}

bool MButton::isCheckable() const
{
    return checkable;
}

bool MButton::isChecked() const
{
    return checked;
}

bool MButton::isDown() const
{
    return down;
}

void MButton::setDown(bool on)
{
    if (on == down)
        return;
    down = on;
    update();
}

MButtonGroup *MButton::group() const
{
    return buttonGroup;
}

void MButton::setChecked(bool on)
{
    // A button that is not checkable, or a call that changes nothing, emits no toggled() and
    // leaves the group alone.
    if (!checkable || on == checked)
        return;
    checked = on;
    update();
    // The group or a slot reached through it may delete this button, and nothing may touch it
    // after that.
    QPointer<MButton> self(this);
    // The group unchecks the button checked before; its toggled(false) comes first.
    if (buttonGroup)
        buttonGroup->buttonToggled(this, on);
    if (!self)
        return;
    MAccessible::checkedChanged(this);
    emit toggled(on);
}

void MButton::click()
{
    if (!isEnabled())
        return;
    QPointer<MButton> self(this);
    // In an exclusive group, clicking the checked button keeps it checked, yet clicked(true) and
    // buttonClicked are still emitted.
    const bool keep = checked && buttonGroup && buttonGroup->exclusive();
    if (checkable && !keep)
        setChecked(!checked);
    if (!self)
        return;
    // Carries the state after the toggle: an unchecked checkable button emits clicked(true).
    emit clicked(checked);
    if (self && buttonGroup)
        emit buttonGroup->buttonClicked(this);
}

void MButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setDown(true);
    emit pressed();
}

void MButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A release with no press that started on this button is passed on, as is any button other
    // than the left one.
    if (!down || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setDown(false);
    QPointer<MButton> self(this);
    emit released();
    // A press that is dragged off the button and let go is no click.
    if (self && rect().contains(event->pos()))
        click();
}

void MButton::keyPressEvent(QKeyEvent *event)
{
    // As Qt's buttons: Space clicks when it is let go, Enter at once.
    switch (event->key()) {
    case Qt::Key_Space:
        // Holding Space gives one press: pressed() is not emitted again for auto-repeats.
        if (!event->isAutoRepeat()) {
            setDown(true);
            emit pressed();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    default:
        MStylableWidget::keyPressEvent(event);
    }
}

void MButton::keyReleaseEvent(QKeyEvent *event)
{
    // Only the release that ends a Space press clicks; any other key release goes to the base
    // class.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !down) {
        MStylableWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    setDown(false);
    QPointer<MButton> self(this);
    emit released();
    if (self)
        click();
}

void MButton::focusInEvent(QFocusEvent *event)
{
    MStylableWidget::focusInEvent(event);
    update();
    MAccessible::focusChanged(this);
}

void MButton::focusOutEvent(QFocusEvent *event)
{
    // A Space held while the focus leaves clicks nothing.
    setDown(false);
    MStylableWidget::focusOutEvent(event);
    update();
}

void MButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const MTheme::Style &look = MTheme::style(this);
    const QRectF area = contentsRect();
    painter->save();
    if (!isEnabled())
        painter->setOpacity(0.4);

    if (type == switchType) {
        // A pill: accent and knob on the right when on, grey and knob on the left when off.
        const QSizeF track(qMin(SwitchTrack.width(), area.width()), qMin(SwitchTrack.height(), area.height()));
        // Centred in the contents: with contents 100×40, the track stays 64×32, its left edge 18
        // past the contents' left and its top 4 below their top.
        const QRectF pill(QPointF(area.center().x() - track.width() / 2, area.center().y() - track.height() / 2),
                          track);
        const qreal radius = pill.height() / 2;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(checked ? look.accent : MTheme::offColour());
        painter->drawRoundedRect(pill, radius, radius);
        // The knob sits 3 inside the pill on each side: with a 32-high pill it is 26 across, at
        // left+3 when off and at right−29 when on.
        const qreal knob = pill.height() - 6;
        const qreal x = checked ? pill.right() - 3 - knob : pill.left() + 3;
        painter->setBrush(down ? QColor(0xc8, 0xc8, 0xc8) : QColor(0xf2, 0xf2, 0xf2));
        painter->drawEllipse(QRectF(x, pill.top() + 3, knob, knob));
    } else {
        QColor fill = down && look.pressedBackground.isValid() ? look.pressedBackground : look.background;
        if (checked && type == groupType)
            fill = look.accent;
        MTheme::Style frame = look;
        // In a style that rounds all its corners, a segment drawn alone rounds none of them.
        if (type == groupType && look.corners == MTheme::AllCorners)
            frame.corners = MTheme::NoCorners; // a middle segment
        // A style with no valid colour is filled with the background of the style looked up for an
        // empty name.
        MTheme::fill(painter, area, fill.isValid() ? fill : MTheme::style(QString()).background, frame);
        painter->setFont(MTheme::font(look));
        painter->setPen(look.text);
        // 12 is kept clear on each side, and text that is longer than what is left ends in an
        // ellipsis.
        const QRectF textArea = area.adjusted(TextPadding / 2, 0, -TextPadding / 2, 0);
        const QString shown = QFontMetricsF(painter->font()).elidedText(label, Qt::ElideRight, textArea.width());
        painter->drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (hasFocus()) {
        // The keyboard's place: a ring around what Space would turn.
        painter->setOpacity(1);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(MTheme::focusColour(), FocusRing));
        // The pen is centred on its path, so an inset of half its width keeps the whole 3-wide
        // ring inside rect().
        const qreal inset = FocusRing / 2.0;
        painter->drawRoundedRect(rect().adjusted(inset, inset, -inset, -inset), 6, 6);
    }
    painter->restore();
}

QSizeF MButton::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    // These two sizes come from the base class, while every other size comes from the content.
    if (which == Qt::MaximumSize || which == Qt::MinimumDescent)
        return MStylableWidget::sizeHint(which, constraint);

    const MTheme::Style &look = MTheme::style(this);
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    QSizeF content;
    if (type == switchType) {
        content = SwitchTrack;
    } else {
        const QFontMetricsF metrics(MTheme::font(look));
        // The minimum width ignores the text, so a layout may narrow the button and let paint()
        // elide it.
        const qreal textWidth = which == Qt::MinimumSize ? 0 : std::ceil(metrics.horizontalAdvance(label));
        // 48 is added around the text and 16 below the font's height, so text 80 wide in a font
        // 18.3 high gives 128×35 before the margins.
        content = QSizeF(textWidth + TextPadding * 2, std::ceil(metrics.height()) + 16);
    }
    // A switch has one size: it neither shrinks nor grows.
    return MTheme::bound(look, type == switchType ? Qt::PreferredSize : which,
                         content + QSizeF(left + right, top + bottom));
}
