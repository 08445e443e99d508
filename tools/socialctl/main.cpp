#include "accountsetupcommand.h"
#include "cameracommand.h"
#include "chatcommand.h"
#include "cli.h"
#include "facebookcommand.h"
#include "nfccommand.h"
#include "picturecommand.h"
#include "sandboxcommand.h"
#include "settingscommand.h"
#include "timercommand.h"
#include "twittercommand.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

const char Usage[] =
    "Usage: socialctl [-v] <command> [arguments]\n"
    "\n"
    "Uses the social integration libraries from the command line, on your session bus\n"
    "and account store, or on private ones inside \"socialctl sandbox\".\n"
    "\n"
    "Commands:\n"
    "  twitter VERB      the Twitter account, its settings and sign-in, the entry names,\n"
    "                    requests to the client daemon\n"
    "  facebook VERB     the Facebook account, its settings, services and sign-in, the entry\n"
    "                    names, requests to the client application\n"
    "  picture VERB      the orientation pictures record, sample photos\n"
    "  camera VERB       a capture through the camera application\n"
    "  nfc VERB          exchange user ids with a phone in range, bring devices of the NFC\n"
    "                    field into range and apart, answer the NFC daemon's share requests\n"
    "  timer MIN MAX [--count N]\n"
    "                    wake up every MIN to MAX seconds, aligned with other timers\n"
    "  settings open VIEW\n"
    "                    open a control-panel page: events-feed, facebook-notifications,\n"
    "                    events-category\n"
    "  account-setup twitter|facebook [--name NAME]\n"
    "                    run the account-setup flow, print the provider's accounts\n"
    "  chat N            open the messaging application's inbox\n"
    "  sandbox [-- COMMAND]\n"
    "                    run COMMAND in a private bus and account store\n"
    "\n"
    "  -v, --verbose   show the libraries' debug output\n"
    "Each command has --help.\n";

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (!args.isEmpty() && (args.first() == QLatin1String("-v") || args.first() == QLatin1String("--verbose")))
        args.removeFirst();
    else
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    const QString command = args.value(0);
    if (command == QLatin1String("twitter")) {
        TwitterCommand twitter;
        return twitter.run(args.mid(1));
    }
    if (command == QLatin1String("facebook")) {
        FacebookCommand facebook;
        return facebook.run(args.mid(1));
    }
    if (command == QLatin1String("picture"))
        return PictureCommand().run(args.mid(1));
    if (command == QLatin1String("camera"))
        return CameraCommand().run(args.mid(1));
    if (command == QLatin1String("nfc"))
        return NfcCommand().run(args.mid(1));
    if (command == QLatin1String("timer"))
        return TimerCommand().run(args.mid(1));
    if (command == QLatin1String("settings"))
        return SettingsCommand().run(args.mid(1));
    if (command == QLatin1String("account-setup"))
        return AccountSetupCommand().run(args.mid(1));
    if (command == QLatin1String("chat"))
        return ChatCommand().run(args.mid(1));
    if (command == QLatin1String("sandbox"))
        return SandboxCommand::run(args.mid(1));
    if (command.isEmpty() || Cli::wantsHelp({command})) {
        std::fputs(Usage, stdout);
        return command.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    return Cli::usageError(QStringLiteral("unknown command \"%1\"\n\n%2").arg(command, QLatin1String(Usage)));
}
