/*
 * Keeps a group's buttons in the order they were added, each under an id, and in exclusive mode
 * keeps at most one of them checked. Each button points back at its group through buttonGroup,
 * which addButton(), removeButton() and the destructor keep in step with the member list. MButton
 * reports checked-state changes through buttonToggled(), and that is where the other buttons get
 * unchecked.
 */
#include "mbuttongroup.h"

#include "mbutton.h"

#include <QPointer>

MButtonGroup::MButtonGroup(QObject *parent)
    : QObject(parent)
{
}

MButtonGroup::~MButtonGroup()
{
    // Clears each member's back pointer so that no button refers to a group that is gone.
    for (MButton *member : qAsConst(members))
        member->buttonGroup = nullptr;
}

void MButtonGroup::addButton(MButton *button, int buttonId)
{
    if (!button) {
        qWarning("MButtonGroup::addButton: no button");
        return;
    }
    // A button sits in at most one group, so it leaves its old one first.
    if (button->buttonGroup && button->buttonGroup != this)
        button->buttonGroup->removeButton(button);
    // Example: with ids 5 and -2 taken, the loop tries -2, then settles on -3.
    if (buttonId == -1) {
        // Ids the group gives out run -2, -3, ...: -1 stands for "no button".
        buttonId = -2;
        const QList<int> taken = ids.values();
        while (taken.contains(buttonId))
            --buttonId;
    }
    // For a button already in this group, this only replaces its id and returns below.
    ids.insert(button, buttonId);
    if (button->buttonGroup == this)
        return;
    members.append(button);
    button->buttonGroup = this;
    // The button checked before stays checked: adding is no user's choice.
    if (isExclusive && button->isChecked()) {
        for (MButton *member : qAsConst(members)) {
            if (member != button && member->isChecked()) {
                button->setChecked(false);
                break;
            }
        }
    }
}

void MButtonGroup::removeButton(MButton *button)
{
    if (!button || button->buttonGroup != this)
        return;
    members.removeAll(button);
    ids.remove(button);
    button->buttonGroup = nullptr;
}

QList<MButton *> MButtonGroup::buttons() const
{
    return members;
}

MButton *MButtonGroup::button(int buttonId) const
{
    // Ids given explicitly are not checked for clashes; with a shared id, the button added first
    // is found.
    for (MButton *member : members) {
        if (ids.value(member) == buttonId)
            return member;
    }
    return nullptr;
}

int MButtonGroup::id(MButton *button) const
{
    return ids.value(button, -1);
}

MButton *MButtonGroup::checkedButton() const
{
    // In a non-exclusive group several may be checked; the first one added is returned.
    for (MButton *member : members) {
        if (member->isChecked())
            return member;
    }
    return nullptr;
}

int MButtonGroup::checkedId() const
{
    MButton *checked = checkedButton();
    return checked ? id(checked) : -1;
}

void MButtonGroup::setExclusive(bool exclusive)
{
    isExclusive = exclusive;
}

bool MButtonGroup::exclusive() const
{
    return isExclusive;
}

void MButtonGroup::buttonToggled(MButton *button, bool checked)
{
    // Unchecking, or any change in a non-exclusive group, asks nothing of the group.
    if (!isExclusive || !checked)
        return;
    // A receiver of toggled(false) may delete buttons or the group.
    QPointer<MButtonGroup> self(this);
    // The other buttons are gathered before any is unchecked, since each setChecked(false) runs
    // receivers that could change the member list while it is being walked.
    QList<QPointer<MButton>> others;
    for (MButton *member : qAsConst(members)) {
        if (member != button && member->isChecked())
            others.append(member);
    }
    for (const QPointer<MButton> &other : qAsConst(others)) {
        if (!self)
            return;
        // Skips a button deleted, or moved to another group, since it was gathered.
        if (other && other->buttonGroup == this)
            other->setChecked(false);
    }
}
