#ifndef DCPBRIEF_H
#define DCPBRIEF_H

#include "dcp_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

//! How the control panel shows a brief (DcpBrief::widgetTypeID()).
namespace DcpWidgetType {
enum Id {
    Label = 100,  //!< the title and the value text
    Image = 101,  //!< the same beside an image
    Toggle = 102, //!< the title, the value text and a switch bound to value()
};
}

/*!
 * The one-line summary of an applet in a category. The control panel reads
 * it, shows it, passes the user's changes to setValue(), and reads it again
 * when it emits valuesChanged(). The order of the virtual operations is part
 * of the interface.
 */
class DCP_EXPORT DcpBrief : public QObject
{
    Q_OBJECT

public:
    explicit DcpBrief(QObject *parent = nullptr);
    ~DcpBrief() override;

    //! A DcpWidgetType::Id; Label by default.
    virtual int widgetTypeID() const;
    virtual QString valueText() const;
    virtual QString icon() const;
    virtual QString toggleIconId() const;
    virtual Qt::Alignment align() const;
    virtual bool toggle() const;
    //! Told the switch's state by the control panel; the default keeps nothing.
    virtual void setToggle(bool toggle);
    virtual QString image() const;
    virtual QString titleText() const;
    virtual QString helpId() const;
    virtual int minValue() const;
    virtual int maxValue() const;
    virtual int sliderSteps() const;
    //! The user's change of the value; the default ignores it.
    virtual void setValue(const QVariant &value);
    //! The value shown; invalid (the default) while the brief offers none.
    virtual QVariant value() const;
    virtual QStringList possibleValues() const;

Q_SIGNALS:
    //! What the brief shows changed; the control panel reads it again.
    void valuesChanged();
};

#endif
