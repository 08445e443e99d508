/*
 * A styled text widget. Its setters store text, wrap mode and alignment and ask for relayout or
 * repaint. paint() draws with the style's font and colour, wrapping the text or eliding it on one
 * line. sizeHint() measures with that same font, so a layout gives a wrapping label the height its
 * width needs. Text changes go to MAccessible, and the buddy is held in a QPointer, so it reads
 * null once that widget is deleted.
 */
#include "mlabel.h"

#include "maccessible.h"
#include "mtheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {

// Height of the box wrapped text is measured in, tall enough that the measurement is not cut short
// by it.
const qreal Unbounded = 1e6;

// Wide enough for the widest word, so that wrapping never cuts one.
qreal widestWord(const QFontMetricsF &metrics, const QString &text)
{
    qreal widest = 0;
    // Example: "Turn on  Wi-Fi" splits into "Turn", "on" and "Wi-Fi", and the result is the widest
    // one's advance rounded up.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words)
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return std::ceil(widest);
}

} // namespace

MLabel::MLabel(QGraphicsItem *parent)
    : MLabel(QString(), parent)
{
}

MLabel::MLabel(const QString &text, QGraphicsItem *parent)
    : MStylableWidget(parent)
    , content(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

MLabel::~MLabel() = default;

void MLabel::setText(const QString &text)
{
    if (text == content)
        return;
    // MAccessible is told, along with the change, whether the label was empty before it.
    const bool wasEmpty = content.isEmpty();
    content = text;
    updateGeometry();
    update();
    MAccessible::textChanged(this, wasEmpty);
}

QString MLabel::text() const
{
    return content;
}

void MLabel::setWordWrap(bool on)
{
    if (on == wrap)
        return;
    wrap = on;
    // Layouts ask a wrapping label for its height at the width they offer.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

bool MLabel::wordWrap() const
{
    return wrap;
}

void MLabel::setAlignment(Qt::Alignment alignment)
{
    // Non-alignment flags are dropped and a missing axis gets its default, so Qt::AlignRight
    // becomes AlignRight | AlignVCenter before the comparison below.
    alignment &= Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    if (alignment == align)
        return;
    align = alignment;
    update();
}

Qt::Alignment MLabel::alignment() const
{
    return align;
}

void MLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    MStylableWidget::paint(painter, option, widget);
    const MTheme::Style &look = MTheme::style(this);
    const QFont font = MTheme::font(look);
    const QRectF area = contentsRect();
    painter->save();
    // A disabled label keeps its colour but is drawn at 40 % opacity.
    if (!isEnabled())
        painter->setOpacity(0.4);
    painter->setFont(font);
    painter->setPen(look.text);
    if (wrap) {
        painter->drawText(area, int(align) | Qt::TextWordWrap, content);
    } else {
        // Without wrapping, the text is cut to the content width with an ellipsis at its right
        // end.
        const QString shown = QFontMetricsF(font).elidedText(content, Qt::ElideRight, area.width());
        painter->drawText(area, int(align) | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QSizeF MLabel::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    // Only minimum and preferred sizes are measured here; these two come from the base unchanged.
    if (which == Qt::MaximumSize || which == Qt::MinimumDescent)
        return MStylableWidget::sizeHint(which, constraint);

    const MTheme::Style &look = MTheme::style(this);
    const QFontMetricsF metrics(MTheme::font(look));
    qreal left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);

    const qreal lineWidth = std::ceil(metrics.horizontalAdvance(content));
    // A non-wrapping label may shrink to nothing because paint() elides; a wrapping one not below
    // its widest word. The preferred width is the whole text on one line.
    qreal width = which == Qt::MinimumSize ? (wrap ? widestWord(metrics, content) : 0) : lineWidth;
    qreal height = std::ceil(metrics.height());
    if (wrap) {
        // The height the text needs at the width offered, else on one line.
        const qreal available = constraint.width() >= 0 ? qMax<qreal>(1, constraint.width() - left - right)
                                                        : lineWidth;
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, available, Unbounded),
                                                   int(align) | Qt::TextWordWrap, content);
        height = qMax(height, std::ceil(needed.height()));
        // Under a width constraint the hint takes that width, so adding the margins back below
        // returns it exactly (200 in the example) before MTheme::bound gets it.
        if (constraint.width() >= 0)
            width = constraint.width() - left - right;
    }
    return MTheme::bound(look, which, QSizeF(width + left + right, height + top + bottom));
}

void MLabel::styleChanged()
{
    // Font and margins come from the style; the base relayouts and repaints.
}

void MLabel::setBuddy(QGraphicsWidget *buddy)
{
    named = buddy;
}

QGraphicsWidget *MLabel::buddy() const
{
    return named;
}
