/*
 * Twitter events-feed plug-in: no title, and a fresh TwSettingsBrief for each brief requested.
 */
#include "twsettingsapplet.h"

#include "twsettingsbrief.h"

TwSettingsApplet::TwSettingsApplet()
    : SettingsApplet(QStringLiteral("twitter"), nullptr)
{
}

TwSettingsApplet::~TwSettingsApplet() = default;

DcpBrief *TwSettingsApplet::constructBrief(int)
{
    return new TwSettingsBrief;
}
