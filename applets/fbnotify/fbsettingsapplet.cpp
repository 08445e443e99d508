/*
 * Facebook notification plug-in: titled, with one FbSettingsWidget page that keptPage() reuses
 * while the control panel keeps it.
 */
#include "fbsettingsapplet.h"

#include "fbsettingswidget.h"

FbSettingsApplet::FbSettingsApplet()
    : SettingsApplet(QStringLiteral("facebook"), "qtn_fbk_facebook")
{
}

FbSettingsApplet::~FbSettingsApplet() = default;

DcpStylableWidget *FbSettingsApplet::constructStylableWidget(int)
{
    return keptPage([] { return new FbSettingsWidget; });
}
