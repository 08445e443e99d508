/*
 * Registers socialctl's command-line catalogue on a CommandLine: groups, verbs, argument counts,
 * options, help texts and the bus each verb needs. One shared builder gives the twitter and
 * facebook groups the same account verb names. Each service then adds its own sign-in options and
 * request verbs. Helper verbs differ from account verbs only in their bus and in naming
 * HelperProgram as the program that runs them. describe is the entry point and registers
 * everything in a fixed order: Twitter, then Facebook, then the helper groups, then the closing
 * notes.
 */
#include "socialctlverbs.h"

#include "commandline.h"

namespace {

// With the default empty valueName the option is a flag that takes no value. With a name such as
// "N" it takes one.
QCommandLineOption option(const QString &name, const QString &description, const QString &valueName = QString())
{
    return QCommandLineOption(name, description, valueName);
}

// An option the parser knows only to refuse it with a reason.
QCommandLineOption hidden(const QString &name, const QString &valueName)
{
    // There is no description, because the option never appears in help output.
    QCommandLineOption hiddenOption(name, QString(), valueName);
    // The parser still accepts the option and its value, so using it reaches the verb's own
    // handling instead of failing as an unknown option.
    hiddenOption.setFlags(QCommandLineOption::HiddenFromHelp);
    return hiddenOption;
}

// Every such option is named "count" and takes N. countOption("lines") describes itself as "end
// after N lines".
QCommandLineOption countOption(const QString &what)
{
    return option(QStringLiteral("count"), QStringLiteral("end after N %1").arg(what), QStringLiteral("N"));
}

// A maxArguments of -1 is used throughout for "no upper bound", for example 1 and -1 for "one or
// more KEYs". Account verbs get the session bus and keep the default program.
Verb accountVerb(const QString &name, const QString &arguments, const QString &summary, int minArguments,
                 int maxArguments, const QList<QCommandLineOption> &options = {})
{
    Verb verb;
    verb.name = name;
    verb.arguments = arguments;
    verb.summary = summary;
    verb.minArguments = minArguments;
    verb.maxArguments = maxArguments;
    verb.options = options;
    verb.buses = Verb::SessionBus;
    return verb;
}

// Everything is built as an account verb first, then the bus is overridden and HelperProgram is
// named as the program that runs the verb. For example, the picture verbs pass Verb::NoBus.
Verb helperVerb(const QString &name, const QString &arguments, const QString &summary, int minArguments,
                int maxArguments, int buses, const QList<QCommandLineOption> &options = {})
{
    Verb verb = accountVerb(name, arguments, summary, minArguments, maxArguments, options);
    verb.buses = buses;
    verb.program = QLatin1String(SocialctlVerbs::HelperProgram);
    return verb;
}

// The verbs both services have, under the same names.
void describeAccountVerbs(CommandLine *commandLine, const QString &service, const QString &display,
                          const QStringList &keys, const QString &extraStatus, const QList<QCommandLineOption> &login)
{
    // The keys are joined as "a, b, c" for the help text shared by get, set and watch.
    const QString keyList = keys.join(QLatin1String(", "));
    // extraStatus fills %2. For Twitter the summary reads "whether there is a Twitter account, its
    // display name and its four states".
    Verb status = accountVerb(service + QLatin1String(" status"), QString(),
                              QStringLiteral("whether there is a %1 account, its display name and %2")
                                  .arg(display, extraStatus),
                              0, 0);
    commandLine->addVerb(status);

    // Requires at least one KEY, with no upper limit.
    Verb get = accountVerb(service + QLatin1String(" get"), QStringLiteral("KEY..."),
                           QStringLiteral("print boolean settings of the account (an absent key reads as true)"), 1,
                           -1);
    // The key list is built from the same list the caller passes, so the help cannot drift from
    // the keys the service accepts.
    get.description = QStringLiteral("KEY is one of: %1.\n").arg(keyList);
    commandLine->addVerb(get);

    Verb set = accountVerb(service + QLatin1String(" set"), QStringLiteral("KEY=VALUE..."),
                           QStringLiteral("write boolean settings of the account; VALUE is true/false, on/off, "
                                          "yes/no or 1/0"),
                           1, -1);
    // The set verb copies get's key list text, since both take the same keys.
    set.description = get.description;
    commandLine->addVerb(set);

    // Zero keys are allowed here, in which case only events are printed. --count N ends the verb
    // after N lines.
    Verb watch = accountVerb(service + QLatin1String(" watch"), QStringLiteral("[KEY...]"),
                             QStringLiteral("print the account's events and the changes of KEY..., one line each as "
                                            "it arrives, until interrupted"),
                             0, -1, {countOption(QStringLiteral("lines"))});
    // Adds a sentence to the shared key text, so watch's help says one line more than get's and
    // set's.
    watch.description = get.description
                        + QStringLiteral("Without a %1 account it waits for one to be created.\n").arg(display);
    commandLine->addVerb(watch);

    // The login options come from the caller, because each service accepts a different set.
    commandLine->addVerb(accountVerb(service + QLatin1String(" login"), QString(),
                                     QStringLiteral("sign in through the sign-on daemon and print the outcome, the "
                                                    "tokens masked"),
                                     0, 0, login));

    // Takes no arguments. The summary promises to wait for the store's confirmation, not just to
    // issue the delete.
    Verb logout = accountVerb(service + QLatin1String(" logout"), QString(),
                              QStringLiteral("delete the %1 account from the store and wait until the store reports "
                                             "it gone")
                                  .arg(display),
                              0, 0);
    commandLine->addVerb(logout);

    // Takes no arguments. Offers --count and the --wait flag, which changes the outcome when every
    // name is owned elsewhere.
    Verb serve = accountVerb(
        service + QLatin1String(" serve"), QString(),
        QStringLiteral("claim the %1 entry names on the session bus and print every view request that arrives, "
                       "until interrupted")
            .arg(display),
        0, 0,
        {countOption(QStringLiteral("lines")),
         option(QStringLiteral("wait"), QStringLiteral("when another process owns every name, wait until one is "
                                                       "free instead of failing"))});
    // Documents that exit status 3 applies only when every name is taken and --wait is absent.
    serve.description = QStringLiteral(
        "Names another process owns are left to it. When it owns them all, serve fails\n"
        "(exit status 3), unless --wait is given.\n");
    commandLine->addVerb(serve);

    // Takes no arguments. The request goes to the service's client, named through display.
    Verb refresh = accountVerb(service + QLatin1String(" refresh"), QString(),
                               QStringLiteral("ask the %1 client to refresh its events-feed items").arg(display), 0, 0);
    commandLine->addVerb(refresh);
}

void describeTwitter(CommandLine *commandLine)
{
    // The group is given four texts. Its notes list the Twitter keys and the environment variables
    // that change where requests and sign-in go.
    commandLine->addGroup({QStringLiteral("twitter"),
                           QStringLiteral("the Twitter account, its settings and sign-in, the entry names, requests "
                                          "to the client daemon"),
                           QStringLiteral("The Twitter account of the account store and the Twitter client's bus "
                                          "surfaces,\nthrough libtwlink."),
                           QStringLiteral("Keys: %1.\n"
                                          "Requests go to the client daemon (com.brask.chirpdesk) after its start "
                                          "script;\nTWLINK_DAEMON_START_SCRIPT substitutes the script. "
                                          "TWLINK_OAUTH_BASE_URL points\nsign-in at another OAuth provider than "
                                          "Twitter's; TWLINK_SIGNIN_TIMEOUT_MS bounds it.\n"
                                          "Exit status: 0 done, 1 no Twitter account, 2 bad arguments, 3 failed "
                                          "(or no\nsession bus).\n")
                               .arg(SocialctlVerbs::twitterKeys().join(QLatin1String(", ")))});
    // --no-interaction also answers to --silent, because QCommandLineOption accepts a list of
    // names for one option.
    describeAccountVerbs(commandLine, QStringLiteral("twitter"), QStringLiteral("Twitter"),
                         SocialctlVerbs::twitterKeys(), QStringLiteral("its four states"),
                         {option(QStringLiteral("renew"), QStringLiteral("ask for a fresh token")),
                          QCommandLineOption({QStringLiteral("no-interaction"), QStringLiteral("silent")},
                                             QStringLiteral("allow no user interaction"))});

    // Each row becomes a verb whose count is both its minimum and its maximum number of arguments.
    const struct {
        const char *name;
        const char *arguments;
        const char *summary;
        int count;
    } requests[] = {
        {"delete-tweet", "ID", "ask the client daemon to delete tweet ID from the events feed", 1},
        {"clear-mentions", "", "ask the client daemon to clear its mention notifications", 0},
        {"clear-messages", "", "ask the client daemon to clear its message notifications", 0},
        {"suspend", "on|off", "ask the client daemon to suspend its notifications, or to resume them", 1},
        {"last-id", "ID", "tell the client daemon the id of the last item seen", 1},
    };
    // For example, "delete-tweet" becomes "twitter delete-tweet ID" with exactly one argument, and
    // "clear-mentions" takes none.
    for (const auto &request : requests) {
        commandLine->addVerb(accountVerb(QStringLiteral("twitter ") + QLatin1String(request.name),
                                         QLatin1String(request.arguments), QLatin1String(request.summary),
                                         request.count, request.count));
    }
}

void describeFacebook(CommandLine *commandLine)
{
    // The same four-text shape as the Twitter group, with the Facebook keys and the sign-in
    // timeout variable in its notes.
    commandLine->addGroup({QStringLiteral("facebook"),
                           QStringLiteral("the Facebook account, its settings, services and sign-in, the entry "
                                          "names, requests to the client application"),
                           QStringLiteral("The Facebook account of the account store and the Facebook client's bus "
                                          "surfaces,\nthrough libfblink."),
                           QStringLiteral("Keys: %1.\n"
                                          "Requests go to the client application (com.brask.walldesk). "
                                          "FBLINK_SIGNIN_TIMEOUT_MS\nbounds sign-in.\n"
                                          "Exit status: 0 done, 1 no Facebook account, 2 bad arguments, 3 failed "
                                          "(or no\nsession bus).\n")
                               .arg(SocialctlVerbs::facebookKeys().join(QLatin1String(", ")))});
    // Unlike Twitter's, these login options include an API key, a key file, and a hidden
    // --secret-key that the parser accepts but help omits.
    describeAccountVerbs(commandLine, QStringLiteral("facebook"), QStringLiteral("Facebook"),
                         SocialctlVerbs::facebookKeys(),
                         QStringLiteral("id, whether it is enabled and whether its \"IM\" service is"),
                         {option(QStringLiteral("renew"), QStringLiteral("ask for a fresh token")),
                          option(QStringLiteral("no-interaction"), QStringLiteral("allow no user interaction")),
                          option(QStringLiteral("api-key"), QStringLiteral("the application's API key"),
                                 QStringLiteral("KEY")),
                          option(QStringLiteral("secret-key-file"),
                                 QStringLiteral("read the application's secret key, one line of at most 1024 "
                                                "bytes, from FILE (- for standard input); never on the command "
                                                "line, where every user can read it"),
                                 QStringLiteral("FILE")),
                          hidden(QStringLiteral("secret-key"), QStringLiteral("KEY"))});

    // Takes one or two arguments: enable or disable, then an optional TYPE that defaults to IM
    // according to the summary.
    Verb services = accountVerb(QStringLiteral("facebook services"), QStringLiteral("enable|disable [TYPE]"),
                                QStringLiteral("enable or disable the account's service of TYPE (default IM)"), 1, 2);
    commandLine->addVerb(services);
    // Takes no arguments; it only asks the client application to sync.
    commandLine->addVerb(accountVerb(QStringLiteral("facebook sync"), QString(),
                                     QStringLiteral("ask the client application to sync from the network"), 0, 0));
    // ID and TYPE are both required, so the minimum and maximum are both 2.
    commandLine->addVerb(accountVerb(QStringLiteral("facebook item-seen"), QStringLiteral("ID TYPE"),
                                     QStringLiteral("tell the client application that item ID of TYPE was seen"), 2,
                                     2));
}

void describeHelperVerbs(CommandLine *commandLine)
{
    // The picture group's notes list only exit statuses 0, 2 and 3, since these verbs use no
    // account.
    commandLine->addGroup({QStringLiteral("picture"),
                           QStringLiteral("the orientation pictures record, sample photos"),
                           QStringLiteral("The orientation pictures record, through libsocialkit's PictureHelper."),
                           QStringLiteral("Exit status: 0 done, 2 bad arguments, 3 a file could not be read or "
                                          "written.\n")});
    // Takes one or more files and needs no bus, since it only reads files.
    Verb orientation = helperVerb(QStringLiteral("picture orientation"), QStringLiteral("FILE..."),
                                  QStringLiteral("print the orientation each picture records: 1, 3, 6 or 8, and -1 "
                                                 "for none, an unreadable one or any other value (mirrored ones too)"),
                                  1, -1, Verb::NoBus);
    commandLine->addVerb(orientation);
    // Takes exactly one output FILE. --orientation takes a value, and leaving it out writes a
    // photo with no EXIF.
    commandLine->addVerb(helperVerb(QStringLiteral("picture sample"), QStringLiteral("FILE"),
                                    QStringLiteral("write a small JPEG photo (an arrow pointing to its top edge) that "
                                                   "records EXIF orientation N, or no EXIF without one"),
                                    1, 1, Verb::NoBus,
                                    {option(QStringLiteral("orientation"),
                                            QStringLiteral("the orientation to record, 0 to 65535"),
                                            QStringLiteral("N"))}));

    // The camera verbs run on the session bus, where the camera application is reached.
    commandLine->addGroup({QStringLiteral("camera"), QStringLiteral("a capture through the camera application"),
                           QStringLiteral("The camera application (\"com.brask.camera\" on the session bus), "
                                          "through\nlibsocialkit's CaptureHelper."),
                           QStringLiteral("Exit status: 0 a picture was taken, 2 bad arguments, 3 the camera closed "
                                          "without\none, or did not answer in time.\n")});
    // --timeout S is optional, and without it the verb waits indefinitely, as the description
    // below states.
    Verb capture = helperVerb(QStringLiteral("camera capture"), QString(),
                              QStringLiteral("open the camera for a still picture and print the outcome: "
                                             "captureCompleted MODE FILE, or cameraClosed"),
                              0, 0, Verb::SessionBus,
                              {option(QStringLiteral("timeout"), QStringLiteral("wait at most S seconds"),
                                      QStringLiteral("S"))});
    capture.description = QStringLiteral("cameraClosed comes at once when the camera can be neither reached nor "
                                         "started.\nWithout --timeout it waits until the camera answers.\n");
    commandLine->addVerb(capture);

    // The field directory rules are stated in the group notes because all four field verbs share
    // them.
    commandLine->addGroup({QStringLiteral("nfc"),
                           QStringLiteral("exchange user ids with a phone in range, bring devices of the NFC field "
                                          "into range and apart, answer the NFC daemon's share requests"),
                           QStringLiteral("Near-field communication through libsocialkit: the user-id exchange and "
                                          "sharing,\nand the NFC field phones meet in."),
                           QStringLiteral("The field is $NFC_FIELD_DIR, else nfc-field in $XDG_RUNTIME_DIR (without "
                                          "one, in the\ntemporary folder). It is made owner-only; a field folder "
                                          "that is a symbolic link,\nanother user's or writable by others is "
                                          "refused.\n"
                                          "Exit status: 0 done, 2 bad arguments, 3 failed.\n")});
    // Needs no bus; the exchange works through the field directory. --type and --id are declared
    // as ordinary options and stated as required only in the description.
    Verb exchange = helperVerb(
        QStringLiteral("nfc exchange"), QString(),
        QStringLiteral("join the NFC field, send ID to every phone of the same type that comes into range and "
                       "print each id one sends, until interrupted"),
        0, 0, Verb::NoBus,
        {option(QStringLiteral("type"), QStringLiteral("twitter or facebook"), QStringLiteral("TYPE")),
         option(QStringLiteral("id"), QStringLiteral("the user id to send"), QStringLiteral("ID")),
         option(QStringLiteral("device"),
                QStringLiteral("the device name in the field (default: $NFC_FIELD_DEVICE, else the process id)"),
                QStringLiteral("NAME")),
         countOption(QStringLiteral("ids received"))});
    exchange.description = QStringLiteral("--type and --id are required. Makes the field if there is none.\n");
    commandLine->addVerb(exchange);
    // Names exactly two devices, A and B, in the field.
    commandLine->addVerb(helperVerb(QStringLiteral("nfc touch"), QStringLiteral("A B"),
                                    QStringLiteral("bring devices A and B of the field into range of each other"), 2,
                                    2, Verb::NoBus));
    // The counterpart of touch, with the same two-argument shape.
    commandLine->addVerb(helperVerb(QStringLiteral("nfc apart"), QStringLiteral("A B"),
                                    QStringLiteral("move devices A and B of the field apart"), 2, 2, Verb::NoBus));
    // Takes no arguments and lists the field's devices.
    commandLine->addVerb(helperVerb(QStringLiteral("nfc devices"), QString(),
                                    QStringLiteral("list the devices in the field"), 0, 0, Verb::NoBus));
    // This is the only verb registered on Verb::SystemBus. It takes any number of URLs, including
    // none, which yields "NothingToShare".
    Verb share = helperVerb(QStringLiteral("nfc share"), QStringLiteral("[URL...]"),
                            QStringLiteral("register with the NFC daemon's sharing service and print each of its "
                                           "requests as it comes, until interrupted"),
                            0, -1, Verb::SystemBus, {countOption(QStringLiteral("requests"))});
    share.description = QStringLiteral(
        "The NFC daemon is com.brask.nfc on the system bus. A request for the items is\n"
        "answered with \"Share\" and the URLs, or \"NothingToShare\" without any. With\n"
        "several URLs, socialctl says so when sharing is prepared.\n");
    commandLine->addVerb(share);

    // Exactly MIN and MAX are required. The range rules (0 <= MIN <= MAX, MAX > 0) are given only
    // in the description.
    Verb timer = helperVerb(QStringLiteral("timer"), QStringLiteral("MIN MAX"),
                            QStringLiteral("wake up every MIN to MAX seconds, aligned with other timers"), 2, 2,
                            Verb::NoBus, {countOption(QStringLiteral("wake-ups"))});
    timer.description = QStringLiteral(
        "Runs a sync timer (libsocialkit's SyncTimer) that wakes once in every window of\n"
        "MIN to MAX seconds, aligned with the other aligned timers of this user, in this\n"
        "process and in others, and prints the time of each wake-up. Run it in two\n"
        "shells with overlapping windows: they wake together. MIN and MAX are whole\n"
        "seconds, 0 <= MIN <= MAX, MAX > 0.\n");
    commandLine->addVerb(timer);

    commandLine->addGroup({QStringLiteral("settings"), QStringLiteral("open a control-panel page"),
                           QStringLiteral("The control panel (\"com.brask.ControlPanel\" on the session bus), "
                                          "through\nlibsocialkit's Helper::openSettings."),
                           QStringLiteral("Exit status: 0 done, 2 bad arguments, 3 the control panel is neither "
                                          "running nor\nstartable by the bus.\n")});
    // Exactly one VIEW, which is the precondition SettingsCommand::open relies on when it takes
    // the first argument.
    Verb open = helperVerb(QStringLiteral("settings open"), QStringLiteral("VIEW"),
                           QStringLiteral("open a page of the control panel and print what it was asked for"), 1, 1,
                           Verb::SessionBus);
    // These names and numbers must match the table in SettingsCommand, whose numbers come from
    // QString::number of the Helper values.
    open.description = QStringLiteral("VIEW is a name or its number:\n"
                                      "  events-feed              0   the events-feed settings category\n"
                                      "  facebook-notifications   1   the Facebook notification settings page\n"
                                      "  events-category         10   the events-feed settings category, as 0\n");
    commandLine->addVerb(open);

    // Exactly one provider word. --name applies only when an account is created.
    Verb setup = helperVerb(QStringLiteral("account-setup"), QStringLiteral("twitter|facebook"),
                            QStringLiteral("run the account-setup flow, print the provider's accounts"), 1, 1,
                            Verb::SessionBus,
                            {option(QStringLiteral("name"), QStringLiteral("the name of an account it creates"),
                                    QStringLiteral("NAME"))});
    setup.description = QStringLiteral(
        "Runs the platform's account-setup flow through libsocialkit's\n"
        "Helper::createAccount: the first account of the provider that is disabled, or\n"
        "whose \"social\" (Twitter) or \"IM\" (Facebook) service is disabled or missing, is\n"
        "set up again; without one a new account is created. The setup program is\n"
        "$ACCOUNT_SETUP_PROGRAM, else the account-setup installed with the libraries.\n"
        "Exit status: 1 the provider has no account afterwards, 3 no account-setup program.\n");
    commandLine->addVerb(setup);

    // Exactly one number, N. The description explains how values above the signed 32-bit range
    // wrap, for example 4294967295 arriving as -1.
    Verb chat = helperVerb(QStringLiteral("chat"), QStringLiteral("N"),
                           QStringLiteral("open the messaging application's inbox"), 1, 1, Verb::SessionBus);
    chat.description = QStringLiteral(
        "Sends showInbox(N, true) to the messaging application (\"com.brask.messaging\"\n"
        "on the session bus) through libsocialkit's Helper::openChatApplication. N is a\n"
        "number from 0 to 4294967295, passed on as a signed 32-bit number (4294967295\n"
        "arrives as -1). Returns once the call has reached the application.\n"
        "Exit status: 3 the messaging application is neither running nor startable.\n");
    commandLine->addVerb(chat);

    // Takes any number of arguments, including none, in which case it runs the user's shell.
    // --keep leaves the directory in place for inspection.
    Verb sandbox = helperVerb(QStringLiteral("sandbox"), QStringLiteral("[-- COMMAND [ARGUMENT...]]"),
                              QStringLiteral("run COMMAND (default: your shell) in a private bus and account store"),
                              0, -1, Verb::NoBus,
                              {option(QStringLiteral("keep"),
                                      QStringLiteral("keep the sandbox's directory afterwards, to look at the "
                                                     "store"))});
    // Lists each variable and log file under $SOCIAL_SANDBOX that the sandbox provides, so users
    // know where to look after running a command inside it.
    sandbox.description = QStringLiteral(
        "Runs COMMAND (default: your shell) in a private world: its own session bus, a\n"
        "second bus as the system bus, and a temporary account store holding an enabled\n"
        "Twitter account (\"events\" and \"tw-notif-main\" on) and an enabled Facebook\n"
        "account (its \"IM\" service on). The sign-on daemon runs on the private bus and\n"
        "holds both accounts' credentials. Twitter sign-in goes to a loopback OAuth\n"
        "provider (TWLINK_OAUTH_BASE_URL) whose authorization a stand-in sign-on UI\n"
        "approves; Facebook sign-in goes to a stand-in \"facebook\" sign-on plugin that\n"
        "answers with a demo access token. A stand-in Twitter client daemon\n"
        "(\"com.brask.chirpdesk\") is started by the bus on the first request and records\n"
        "every call in $SOCIAL_SANDBOX/chirpdesk-calls.log; the stand-in start script\n"
        "(TWLINK_DAEMON_START_SCRIPT) records its runs. So is a stand-in Facebook client\n"
        "application (\"com.brask.walldesk\"), recording in $SOCIAL_SANDBOX/walldesk-calls.log;\n"
        "it sends syncDone(ERR) and cacheCleared when asked on its /control object\n"
        "(com.brask.walldeskdouble.Control: emitSyncDone, emitCacheCleared).\n"
        "A stand-in camera application (\"com.brask.camera\") is started by the bus on the\n"
        "first call and records each showCamera in $SOCIAL_SANDBOX/camera-calls.log; it\n"
        "answers when asked on its /control object (com.brask.cameradouble.Control:\n"
        "emitCaptureCompleted MODE FILE, emitCameraClosed).\n"
        "A stand-in NFC daemon owns \"com.brask.nfc\" on the system bus, records every call in\n"
        "$SOCIAL_SANDBOX/nfcd-calls.log and sends its sharing signals when asked on its /control\n"
        "object (com.brask.nfcdouble.Control: emitPrepareToShare, emitSelectItemsToShare,\n"
        "emitShareSelected, emitSharingCancelled, answerWithError); an NFC field is there for\n"
        "\"socialctl nfc\" to bring phones into range.\n"
        "A stand-in messaging application (\"com.brask.messaging\") is started by the bus on\n"
        "the first call and records each showInbox in $SOCIAL_SANDBOX/messaging-calls.log.\n"
        "The control panel (\"com.brask.ControlPanel\") is started by the bus on the first call;\n"
        "it draws each page it opens to $SOCIAL_SANDBOX/panel/NAME.png and prints a line for it\n"
        "in $SOCIAL_SANDBOX/controlpanel.log.\n"
        "Everything inside uses them: socialctl, ag-tool, your programs.\n"
        "The sandbox ends with COMMAND, whose exit status it returns.\n");
    commandLine->addVerb(sandbox);
}

}

// The program name that helperVerb stores in every helper verb.
const char SocialctlVerbs::HelperProgram[] = "socialctl-helper";

// A function-local static, built once on first call and returned by reference. It holds six keys,
// used both for help text and for checking arguments.
const QStringList &SocialctlVerbs::twitterKeys()
{
    static const QStringList keys = {QStringLiteral("events"),           QStringLiteral("tw-notif-main"),
                                     QStringLiteral("tw-notif-msg"),     QStringLiteral("tw-notif-mention"),
                                     QStringLiteral("tw-notif-followed"), QStringLiteral("tw-notif-anyone")};
    return keys;
}

// Five keys. The spellings mix "_" and "-" and must be typed exactly as listed, since arguments
// are compared against these strings.
const QStringList &SocialctlVerbs::facebookKeys()
{
    static const QStringList keys = {QStringLiteral("fb-notif_main"), QStringLiteral("fb-notif-msg"),
                                     QStringLiteral("fb-notif-friendreq"), QStringLiteral("fb-notif-general"),
                                     QStringLiteral("fb-news_main")};
    return keys;
}

// Registers Twitter first, then Facebook, then the helper groups, and last the notes that cover
// every group.
void SocialctlVerbs::describe(CommandLine *commandLine)
{
    describeTwitter(commandLine);
    describeFacebook(commandLine);
    describeHelperVerbs(commandLine);
    // The general exit status list here is the account groups' one; the helper groups' notes give
    // their own.
    commandLine->setNotes(QStringLiteral(
        "Without \"socialctl sandbox\" the commands work on your session bus and account\n"
        "store.\n"
        "Exit status: 0 done, 1 the service has no account, 2 bad arguments, 3 failed (or\n"
        "no bus to work on).\n"));
}
