#ifndef FBSETTINGSAPPLET_H
#define FBSETTINGSAPPLET_H

#include "settingsapplet.h"

//! The Facebook notification applet: its page is FbSettingsWidget.
class FbSettingsApplet : public SettingsApplet
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DcpAppletIf_iid)
    Q_INTERFACES(DcpAppletIf)

public:
    FbSettingsApplet();
    ~FbSettingsApplet() override;

    //! The page, made once and handed out again while the control panel keeps it.
    DcpStylableWidget *constructStylableWidget(int widgetId) override;
};

#endif
