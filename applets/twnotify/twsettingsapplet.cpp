/*
 * Ties the "twitter" applet to its title id and builds its page, a TwSettingsWidget, through
 * keptPage.
 */
#include "twsettingsapplet.h"

#include "twsettingswidget.h"

TwSettingsApplet::TwSettingsApplet()
    : SettingsApplet(QStringLiteral("twitter"), "qtn_twitter_twitter")
{
}

TwSettingsApplet::~TwSettingsApplet() = default;

DcpStylableWidget *TwSettingsApplet::constructStylableWidget(int)
{
    return keptPage([] { return new TwSettingsWidget; });
}
