/*
 * Defines the built-in theme as two tables of styles, each built once: one keyed by style name,
 * one keyed by widget class name. style(widget) tries the widget's own style name first, then
 * walks its class chain for the nearest class default, then falls back to the plain style. bound()
 * grows size hints up to a style's minimum and preferred sizes. fill() paints a background with
 * the style's border and chosen rounded corners.
 */
#include "mtheme.h"

#include "mstylablewidget.h"

#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor White(0xff, 0xff, 0xff);
const QColor Accent(0x2a, 0x8e, 0xe8);
const QColor Control(0x2b, 0x2b, 0x2b);
const QColor ControlPressed(0x45, 0x45, 0x45);
const QColor Line(0x4d, 0x4d, 0x4d);
const QColor Pressed(0x26, 0x26, 0x26);

// This is the base of every style. Background and border stay invalid, so fill() paints nothing
// and draws no border line.
MTheme::Style plain()
{
    MTheme::Style s;
    s.text = White;
    s.accent = Accent;
    return s;
}

// A bordered control background rounded only at the given corners, so a top and a bottom button
// can stack as one rounded block.
MTheme::Style splitButton(int corners)
{
    MTheme::Style s = plain();
    s.background = Control;
    s.pressedBackground = ControlPressed;
    s.border = Line;
    s.preferredSize = QSizeF(380, 64);
    s.radius = 10;
    s.corners = corners;
    return s;
}

// The style names the pages use, keyed by name.
QHash<QString, MTheme::Style> namedStyles()
{
    QHash<QString, MTheme::Style> styles;

    // s is reset from plain() before each entry, so no field carries over from the previous style.
    MTheme::Style s = plain();
    s.fontPixelSize = 28;
    s.fontWeight = QFont::Bold;
    s.margins = QMarginsF(16, 12, 16, 12);
    // A -1 never raises a hint, because bound() takes the larger value. A hint of 200x40 becomes
    // 200x80 here.
    s.minimumSize = QSizeF(-1, 80);
    styles.insert(QStringLiteral("CommonHeaderInverted"), s);

    s = plain();
    s.margins = QMarginsF(8, 0, 16, 0);
    s.preferredSize = QSizeF(88, 64);
    styles.insert(QStringLiteral("CommonRightSwitchInverted"), s);

    s = plain();
    s.background = Line;
    s.margins = QMarginsF(16, 0, 16, 0);
    // The height of 2 is the line thickness MSeparator reads; a width of -1 leaves the width to
    // the hint.
    s.preferredSize = QSizeF(-1, 2);
    s.backgroundInContents = true;
    styles.insert(QStringLiteral("CommonHeaderDividerInverted"), s);

    s = plain();
    s.pressedBackground = Pressed;
    s.minimumSize = QSizeF(-1, 80);
    styles.insert(QStringLiteral("CommonPanelInverted"), s);

    s = plain();
    s.fontPixelSize = 26;
    s.margins = QMarginsF(16, 8, 8, 8);
    styles.insert(QStringLiteral("CommonSingleTitleInverted"), s);

    // A two-line row: its title, and the value below it in a smaller, dimmer type.
    s = plain();
    s.fontPixelSize = 26;
    s.margins = QMarginsF(16, 8, 8, 0);
    styles.insert(QStringLiteral("CommonTitleInverted"), s);

    s = plain();
    s.text = QColor(0x9a, 0x9a, 0x9a);
    s.fontPixelSize = 22;
    s.margins = QMarginsF(16, 0, 8, 8);
    styles.insert(QStringLiteral("CommonSubTitleInverted"), s);

    s = plain();
    // Without a layout, a widget's preferred hint is just its margins, so these sizes make the
    // spacer 32 tall.
    s.minimumSize = QSizeF(0, 32);
    s.preferredSize = QSizeF(0, 32);
    styles.insert(QStringLiteral("CommonLargeSpacer"), s);

    styles.insert(QStringLiteral("CommonTopSplitButtonInverted"), splitButton(MTheme::TopCorners));
    styles.insert(QStringLiteral("CommonBottomSplitButtonInverted"), splitButton(MTheme::BottomCorners));

    s = plain();
    s.background = QColor(0x1a, 0x1a, 0x1a);
    s.fontPixelSize = 32;
    s.margins = QMarginsF(24, 24, 24, 24);
    s.minimumSize = QSizeF(-1, 96);
    styles.insert(QStringLiteral("CommonApplicationHeaderInverted"), s);

    return styles;
}

// What a widget of a class looks like under an empty or unknown name.
QHash<QString, MTheme::Style> classStyles()
{
    QHash<QString, MTheme::Style> styles;

    MTheme::Style s = plain();
    s.background = Control;
    s.pressedBackground = ControlPressed;
    s.border = Line;
    s.radius = 8;
    s.corners = MTheme::AllCorners;
    s.minimumSize = QSizeF(-1, 56);
    styles.insert(QStringLiteral("MButton"), s);

    s = plain();
    s.background = Line;
    s.preferredSize = QSizeF(2, 2);
    styles.insert(QStringLiteral("MSeparator"), s);

    s = plain();
    s.pressedBackground = Pressed;
    styles.insert(QStringLiteral("MListItem"), s);

    return styles;
}

} // namespace

const MTheme::Style &MTheme::style(const QString &name)
{
    // Built on the first call only, so the returned references stay valid for the rest of the
    // program.
    static const QHash<QString, Style> styles = namedStyles();
    static const Style fallback = plain();
    const auto found = styles.constFind(name);
    // Every unknown name returns the same fallback object, so callers can compare addresses to
    // detect a miss.
    return found == styles.constEnd() ? fallback : *found;
}

const MTheme::Style &MTheme::style(const QGraphicsWidget *widget)
{
    static const QHash<QString, Style> defaults = classStyles();
    const MStylableWidget *stylable = qobject_cast<const MStylableWidget *>(widget);
    const QString name = stylable ? stylable->styleName() : QString();
    // Comparing addresses with the fallback's tells an unknown name apart from a known one.
    if (!name.isEmpty() && &style(name) != &style(QString()))
        return style(name);
    // A subclass of ours (a page's own widget) takes the nearest class default.
    for (const QMetaObject *meta = widget ? widget->metaObject() : nullptr; meta; meta = meta->superClass()) {
        const auto found = defaults.constFind(QLatin1String(meta->className()));
        if (found != defaults.constEnd())
            return *found;
    }
    return style(QString());
}

QFont MTheme::font(const Style &style)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(style.fontPixelSize);
    font.setWeight(style.fontWeight);
    return font;
}

QSizeF MTheme::bound(const Style &style, Qt::SizeHint which, const QSizeF &hint)
{
    QSizeF size = hint;
    const auto grow = [&size](const QSizeF &to) {
        size.setWidth(qMax(size.width(), to.width()));
        size.setHeight(qMax(size.height(), to.height()));
    };
    switch (which) {
    case Qt::MinimumSize:
        grow(style.minimumSize);
        break;
    case Qt::PreferredSize:
    case Qt::MaximumSize:
        // The maximum too: Qt cuts the minimum and preferred sizes down to it,
        // and a layout's maximum (a row of fixed switches) may be below them.
        grow(style.minimumSize);
        grow(style.preferredSize);
        break;
    default:
        break;
    }
    return size;
}

void MTheme::fill(QPainter *painter, const QRectF &rect, const QColor &colour, const Style &style)
{
    if (!colour.isValid() || rect.isEmpty())
        return;
    painter->save();
    // Antialiasing is needed only when there are curved corners to smooth.
    painter->setRenderHint(QPainter::Antialiasing, style.radius > 0);
    painter->setPen(style.border.isValid() ? QPen(style.border, 1) : QPen(Qt::NoPen));
    painter->setBrush(colour);
    // Insetting by half a pixel keeps the whole 1-pixel border inside rect.
    const QRectF area = style.border.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    // The radius is capped at half the shorter side. A radius of 10 on an area 12 high gives 6.
    const qreal r = qMin(style.radius, qMin(area.width(), area.height()) / 2);
    if (r <= 0 || style.corners == NoCorners) {
        painter->drawRect(area);
    } else {
        // Round the chosen corners: a rounded rectangle with square corners patched in.
        QPainterPath path;
        path.addRoundedRect(area, r, r);
        // Each side that is not chosen gets a strip r deep laid over its rounded corners. The
        // winding fill unions the shapes, and simplified() merges them into one outline, so the
        // border follows only the outer edge.
        if (!(style.corners & TopCorners))
            path.addRect(QRectF(area.left(), area.top(), area.width(), r));
        if (!(style.corners & BottomCorners))
            path.addRect(QRectF(area.left(), area.bottom() - r, area.width(), r));
        path.setFillRule(Qt::WindingFill);
        painter->drawPath(path.simplified());
    }
    painter->restore();
}

QColor MTheme::offColour()
{
    return QColor(0x5c, 0x5c, 0x5c);
}

QColor MTheme::focusColour()
{
    return QColor(0xff, 0xd2, 0x4d);
}
