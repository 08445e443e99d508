#ifndef MBUTTONGROUP_H
#define MBUTTONGROUP_H

#include "mtouch_export.h"

#include <QList>
#include <QMap>
#include <QObject>

class MButton;

/*!
 * Buttons that belong together, each under an id. In an exclusive group
 * (the default) at most one checkable button is checked: checking one, by
 * click or by setChecked(), unchecks the one checked before.
 * The group does not own its buttons.
 */
class MTOUCH_EXPORT MButtonGroup : public QObject
{
    Q_OBJECT

public:
    explicit MButtonGroup(QObject *parent = nullptr);
    ~MButtonGroup() override;

    //! Adds \a button under \a id; -1 gives it the next free negative id.
    void addButton(MButton *button, int id = -1);
    void removeButton(MButton *button);
    QList<MButton *> buttons() const;
    MButton *button(int id) const;
    //! The id of \a button, or -1 when it is not in the group.
    int id(MButton *button) const;
    MButton *checkedButton() const;
    int checkedId() const;
    void setExclusive(bool exclusive);
    bool exclusive() const;

Q_SIGNALS:
    void buttonClicked(MButton *button);

private:
    friend class MButton;
    //! Told by a button whose checked state changed.
    void buttonToggled(MButton *button, bool checked);

    QList<MButton *> members;
    QMap<MButton *, int> ids;
    bool isExclusive = true;
};

#endif
