/*
 * Facebook events-feed plug-in: no title, and a fresh FbSettingsBrief for each brief requested.
 */
#include "fbsettingsapplet.h"

#include "fbsettingsbrief.h"

FbSettingsApplet::FbSettingsApplet()
    : SettingsApplet(QStringLiteral("facebook"), nullptr)
{
}

FbSettingsApplet::~FbSettingsApplet() = default;

DcpBrief *FbSettingsApplet::constructBrief(int)
{
    return new FbSettingsBrief;
}
