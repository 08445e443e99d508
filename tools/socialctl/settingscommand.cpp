/*
 * Opens a control-panel page named on the command line. The single argument is matched against a
 * fixed table by name or by the number of its Helper::SETTINGS_VIEW value. The control panel's
 * reachability on the session bus is checked before Helper::openSettings is called. The call's
 * text is then printed.
 */
#include "settingscommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "helper.h"
#include "invocation.h"

#include <duicontrolpanelif.h>


namespace {

// One selectable page: the name a user types, the value handed to Helper::openSettings, and the
// text echoed on success.
struct View {
    const char *name;
    Helper::SETTINGS_VIEW value;
    // Printed verbatim after "asked the control panel for ", so a script can compare it with the
    // panel's own log line.
    const char *call; // what the control panel is asked, as "controlpanel serve" prints it
};

// Two entries share the same call text, so two different Helper values report the same request.
const View Views[] = {
    {"events-feed", Helper::EVENT_FEED_SETTINGS, "categoryPage \"qtn_home_events_settings_title\""},
    {"facebook-notifications", Helper::FACEBOOK_NOTIFICATION_SETTINGS, "appletPage \"FacebookNotifications\""},
    {"events-category", Helper::EVENT_FEED_CATEGORY, "categoryPage \"qtn_home_events_settings_title\""},
};

}

SettingsCommand::SettingsCommand() : out(stdout) {}

int SettingsCommand::open(Invocation &invocation)
{
    // The "settings open" verb is registered with exactly one argument, so the list is never empty
    // here.
    const QString viewText = invocation.arguments().first();
    const View *view = nullptr;
    // Every entry is checked, and a later match replaces an earlier one. For example, "1" selects
    // the entry whose Helper value prints as 1.
    for (const View &candidate : Views) {
        if (viewText == QLatin1String(candidate.name) || viewText == QString::number(candidate.value))
            view = &candidate;
    }
    // Neither a name nor a number matched, so this is an argument error (exit 2) rather than a
    // failure.
    if (!view)
        return invocation.usageError(QStringLiteral("no view %1").arg(CliText::quoted(viewText)));

    // The helper opens nothing, silently, without a control panel: say so here.
    if (!DuiControlPanelIf().isValid()) {
        return invocation.fail(QStringLiteral("settings: the control panel (com.brask.ControlPanel) is neither "
                                              "running nor startable on the session bus"),
                               ExitCode::Failure);
    }
    // Once the bus check has passed, this call's outcome is not checked, so success is reported
    // regardless of what it does.
    Helper().openSettings(view->value);
    out << "asked the control panel for " << view->call << Qt::endl;
    return ExitCode::Ok;
}
