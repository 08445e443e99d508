#ifndef MBUTTONACCESSIBLE_H
#define MBUTTONACCESSIBLE_H

#include "mgraphicsitemaccessible.h"

class MButton;

/*!
 * A button as assistive technology sees it: a switch is a check box named
 * by the label on its row, an option of an exclusive group a radio button,
 * anything else a push button named by its text. Its actions do what a
 * click does. Private to the library.
 */
class MButtonAccessible : public MGraphicsItemAccessible, public QAccessibleActionInterface
{
public:
    explicit MButtonAccessible(MButton *button);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    MButton *button() const;
    bool isOption() const;
};

#endif
