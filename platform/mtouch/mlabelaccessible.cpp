/*
 * Exposes an MLabel as read-only static text named by its own text. When MAccessible finds a
 * button the label names, that button is reported under the Labelled relation.
 */
#include "mlabelaccessible.h"

#include "maccessible.h"
#include "mbutton.h"
#include "mlabel.h"

MLabelAccessible::MLabelAccessible(MLabel *label)
    : MGraphicsItemAccessible(label)
{
}

MLabel *MLabelAccessible::label() const
{
    return static_cast<MLabel *>(object());
}

QAccessible::Role MLabelAccessible::role() const
{
    return QAccessible::StaticText;
}

QString MLabelAccessible::text(QAccessible::Text which) const
{
    return isValid() && which == QAccessible::Name ? label()->text() : QString();
}

QAccessible::State MLabelAccessible::state() const
{
    QAccessible::State state = MGraphicsItemAccessible::state();
    state.readOnly = true;
    return state;
}

QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
MLabelAccessible::relations(QAccessible::Relation match) const
{
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>> found;
    // Only requests that include Labelled get an answer; any other gets an empty list.
    if (!isValid() || !(match & QAccessible::Labelled))
        return found;
    if (MButton *button = MAccessible::namedButton(label()))
        found.append({QAccessible::queryAccessibleInterface(button), QAccessible::Labelled});
    return found;
}
