#ifndef MLABELACCESSIBLE_H
#define MLABELACCESSIBLE_H

#include "mgraphicsitemaccessible.h"

class MLabel;

/*!
 * A label as assistive technology sees it: static text, and the label of
 * the switch it names. Private to the library.
 */
class MLabelAccessible : public MGraphicsItemAccessible
{
public:
    explicit MLabelAccessible(MLabel *label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;

private:
    MLabel *label() const;
};

#endif
