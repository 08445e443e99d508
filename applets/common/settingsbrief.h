#ifndef SETTINGSBRIEF_H
#define SETTINGSBRIEF_H

#include <dcpbrief.h>

#include <QString>

/*!
 * The one-line events-feed brief: a title, a value text, and a switch whose
 * value is offered only while the account exists and is enabled. The Twitter
 * and Facebook briefs derive from it and keep its state current from their
 * account adapter.
 */
class SettingsBrief : public DcpBrief
{
    Q_OBJECT

public:
    ~SettingsBrief() override;

    //! DcpWidgetType::Toggle: a line with a switch.
    int widgetTypeID() const override;
    QString valueText() const override;
    QString titleText() const override;
    //! The switch's state while available; invalid otherwise.
    QVariant value() const override;

protected:
    explicit SettingsBrief(QObject *parent = nullptr);

    QString title;         //!< translated title
    QString text;          //!< the value text: the no-account line, or empty
    bool available = false;       //!< an account exists and is enabled
    bool toggleState = false;     //!< the setting, as the brief knows it
    bool accountDisabled = false; //!< the account is disabled: user changes are not written
};

#endif
