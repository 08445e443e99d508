#ifndef FBSETTINGSAPPLET_H
#define FBSETTINGSAPPLET_H

#include "settingsapplet.h"

//! The Facebook events-feed applet: a brief (FbSettingsBrief), no page and no title.
class FbSettingsApplet : public SettingsApplet
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DcpAppletIf_iid)
    Q_INTERFACES(DcpAppletIf)

public:
    FbSettingsApplet();
    ~FbSettingsApplet() override;

    //! A new brief at every call; the control panel owns it.
    DcpBrief *constructBrief(int partId) override;
};

#endif
