#include "settingscommand.h"

#include "cli.h"
#include "helper.h"

#include <duicontrolpanelif.h>

#include <cstdio>

namespace {

struct View {
    const char *name;
    Helper::SETTINGS_VIEW value;
    const char *call; // what the control panel is asked, as "controlpanel serve" prints it
};

const View Views[] = {
    {"events-feed", Helper::EVENT_FEED_SETTINGS, "categoryPage \"qtn_home_events_settings_title\""},
    {"facebook-notifications", Helper::FACEBOOK_NOTIFICATION_SETTINGS, "appletPage \"FacebookNotifications\""},
    {"events-category", Helper::EVENT_FEED_CATEGORY, "categoryPage \"qtn_home_events_settings_title\""},
};

}

SettingsCommand::SettingsCommand() : out(stdout) {}

QString SettingsCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl settings open VIEW\n"
        "\n"
        "Opens a page of the control panel (\"com.brask.ControlPanel\" on the session bus)\n"
        "through libsocialkit's Helper::openSettings, and prints what the control panel was\n"
        "asked for. VIEW is a name or its number:\n"
        "  events-feed              0   the events-feed settings category\n"
        "  facebook-notifications   1   the Facebook notification settings page\n"
        "  events-category         10   the events-feed settings category, as 0\n"
        "\n"
        "Exit status: 0 done, 2 bad arguments, 3 the control panel is neither running nor\n"
        "startable by the bus.\n");
}

int SettingsCommand::run(const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return verb.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    if (verb == QLatin1String("open") && args.size() == 2)
        return open(args.at(1));
    return Cli::usageError(QStringLiteral("settings: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

int SettingsCommand::open(const QString &viewText)
{
    const View *view = nullptr;
    for (const View &candidate : Views) {
        if (viewText == QLatin1String(candidate.name) || viewText == QString::number(candidate.value))
            view = &candidate;
    }
    if (!view)
        return Cli::usageError(QStringLiteral("settings: no view \"%1\"\n\n%2").arg(viewText, usage()));

    // The helper opens nothing, silently, without a control panel: say so here.
    if (!DuiControlPanelIf().isValid()) {
        std::fputs("socialctl: settings: the control panel (com.brask.ControlPanel) is neither running nor "
                   "startable on the session bus\n",
                   stderr);
        return Cli::Failure;
    }
    Helper().openSettings(view->value);
    out << "asked the control panel for " << view->call << Qt::endl;
    return Cli::Ok;
}
