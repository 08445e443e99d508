/*
 * Exposes an MButton to assistive technology. Its role depends on whether the button is checkable
 * and whether its group is exclusive. When the button has no text, both its name and its Label
 * relation come from the label MAccessible finds for it. Every action goes through
 * MButton::click(), so assistive use changes the same state and emits the same signals as a user's
 * click.
 */
#include "mbuttonaccessible.h"

#include "maccessible.h"
#include "mbutton.h"
#include "mbuttongroup.h"
#include "mlabel.h"

MButtonAccessible::MButtonAccessible(MButton *button)
    : MGraphicsItemAccessible(button)
{
}

MButton *MButtonAccessible::button() const
{
    return static_cast<MButton *>(object());
}

// Only a checkable button in a group whose exclusive flag is set counts as an option; a checkable
// button with no group does not.
bool MButtonAccessible::isOption() const
{
    const MButtonGroup *group = button()->group();
    return button()->isCheckable() && group && group->exclusive();
}

void *MButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return MGraphicsItemAccessible::interface_cast(type);
}

QAccessible::Role MButtonAccessible::role() const
{
    // An invalid interface reports a plain button without touching the object it no longer has.
    if (!isValid() || !button()->isCheckable())
        return QAccessible::Button;
    return isOption() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QString MButtonAccessible::text(QAccessible::Text which) const
{
    if (!isValid() || which != QAccessible::Name)
        return QString();
    if (!button()->text().isEmpty())
        return button()->text();
    const MLabel *label = MAccessible::nameLabel(button());
    return label ? label->text() : QString();
}

QAccessible::State MButtonAccessible::state() const
{
    QAccessible::State state = MGraphicsItemAccessible::state();
    if (!isValid())
        return state;
    state.checkable = button()->isCheckable();
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
MButtonAccessible::relations(QAccessible::Relation match) const
{
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>> found;
    // The relation is reported only when the button has no text of its own, the same case in which
    // text() takes the label's text.
    if (!isValid() || !(match & QAccessible::Label) || !button()->text().isEmpty())
        return found;
    if (MLabel *label = MAccessible::nameLabel(button()))
        found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
    return found;
}

QStringList MButtonAccessible::actionNames() const
{
    if (!isValid() || !button()->isEnabled())
        return {};
    // Check boxes offer toggle before press, while options and push buttons only press; a disabled
    // button lists nothing, so doAction() and keyBindingsForAction() then do nothing.
    if (role() == QAccessible::CheckBox)
        return {toggleAction(), pressAction()};
    return {pressAction()};
}

void MButtonAccessible::doAction(const QString &actionName)
{
    // Whatever the action's name, it is the user's click: the same change and the same signals.
    if (actionNames().contains(actionName))
        button()->click();
}

QStringList MButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    return actionNames().contains(actionName) ? QStringList{QStringLiteral("Space")} : QStringList();
}
