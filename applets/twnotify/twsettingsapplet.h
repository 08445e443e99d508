#ifndef TWSETTINGSAPPLET_H
#define TWSETTINGSAPPLET_H

#include "settingsapplet.h"

//! The Twitter notification applet: its page is TwSettingsWidget.
class TwSettingsApplet : public SettingsApplet
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DcpAppletIf_iid)
    Q_INTERFACES(DcpAppletIf)

public:
    TwSettingsApplet();
    ~TwSettingsApplet() override;

    //! The page, made once and handed out again while the control panel keeps it.
    DcpStylableWidget *constructStylableWidget(int widgetId) override;
};

#endif
