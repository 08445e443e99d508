#ifndef BRIEFROW_H
#define BRIEFROW_H

#include <mlistitem.h>

#include <QPointer>

class DcpBrief;
class MButton;
class MLabel;

/*!
 * One applet's brief in a category: its title, its value text (hidden while
 * empty) and, for a toggle brief, a switch named after the applet. The
 * switch shows value() while the brief offers one and is enabled only then;
 * without a value it shows toggle(), disabled. Everything is read again when
 * the brief emits valuesChanged(). A user's click passes the switch's new
 * state to setValue(); reading the brief never writes to it.
 *
 * The row does not own the brief.
 */
class BriefRow : public MListItem
{
    Q_OBJECT

public:
    BriefRow(const QString &appletName, DcpBrief *brief, QGraphicsItem *parent = nullptr);
    ~BriefRow() override;

    QString appletName() const;
    DcpBrief *brief() const;
    //! The switch of a toggle brief, or null.
    MButton *toggleSwitch() const;

private Q_SLOTS:
    void refresh();
    void onSwitchClicked(bool checked);

private:
    QString applet;
    QPointer<DcpBrief> source;
    MLabel *title;
    MLabel *value;
    MButton *toggle = nullptr;
};

#endif
