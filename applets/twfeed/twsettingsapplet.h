#ifndef TWSETTINGSAPPLET_H
#define TWSETTINGSAPPLET_H

#include "settingsapplet.h"

//! The Twitter events-feed applet: a brief (TwSettingsBrief), no page and no title.
class TwSettingsApplet : public SettingsApplet
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DcpAppletIf_iid)
    Q_INTERFACES(DcpAppletIf)

public:
    TwSettingsApplet();
    ~TwSettingsApplet() override;

    //! A new brief at every call; the control panel owns it.
    DcpBrief *constructBrief(int partId) override;
};

#endif
