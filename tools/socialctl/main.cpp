// socialctl: the account verbs of both services run here; the others run in
// the helper program, so that these load only the two libraries they use.
#include "commandline.h"
#include "facebookbuscommand.h"
#include "facebookcommand.h"
#include "sessionbusprobe.h"
#include "socialctlverbs.h"
#include "twitterbuscommand.h"
#include "twittercommand.h"

#include <installlayout.h>

#include <QCoreApplication>
#include <QDir>

// Binds only the Twitter and Facebook account and bus verbs here; the rest of the shared verb
// table goes to the helper program registered below.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The long description appears in this program's help; the helper passes an empty one.
    CommandLine commandLine(QStringLiteral("socialctl"), QStringLiteral(SOCIAL_VERSION),
                            QStringLiteral("Uses the social integration libraries from the command line, on your "
                                           "session bus\nand account store, or on private ones inside "
                                           "\"socialctl sandbox\"."));
    SocialctlVerbs::describe(&commandLine);

    // These objects live for the whole of main, so the reference captures in the table stay valid
    // while a handler runs its event loop.
    TwitterCommand twitter;
    TwitterBusCommand twitterBus;
    FacebookCommand facebook;
    FacebookBusCommand facebookBus;
    // All of a service's bus request verbs share one handler, which picks its call from the verb
    // name.
    const struct {
        const char *verb;
        CommandLine::Handler handler;
    } handlers[] = {
        {"twitter status", [&](Invocation &i) { return twitter.status(i); }},
        {"twitter get", [&](Invocation &i) { return twitter.get(i); }},
        {"twitter set", [&](Invocation &i) { return twitter.set(i); }},
        {"twitter watch", [&](Invocation &i) { return twitter.watch(i); }},
        {"twitter login", [&](Invocation &i) { return twitter.login(i); }},
        {"twitter logout", [&](Invocation &i) { return twitter.logout(i); }},
        {"twitter serve", [&](Invocation &i) { return twitterBus.serve(i); }},
        {"twitter refresh", [&](Invocation &i) { return twitterBus.request(i); }},
        {"twitter delete-tweet", [&](Invocation &i) { return twitterBus.request(i); }},
        {"twitter clear-mentions", [&](Invocation &i) { return twitterBus.request(i); }},
        {"twitter clear-messages", [&](Invocation &i) { return twitterBus.request(i); }},
        {"twitter suspend", [&](Invocation &i) { return twitterBus.request(i); }},
        {"twitter last-id", [&](Invocation &i) { return twitterBus.request(i); }},
        {"facebook status", [&](Invocation &i) { return facebook.status(i); }},
        {"facebook get", [&](Invocation &i) { return facebook.get(i); }},
        {"facebook set", [&](Invocation &i) { return facebook.set(i); }},
        {"facebook watch", [&](Invocation &i) { return facebook.watch(i); }},
        {"facebook login", [&](Invocation &i) { return facebook.login(i); }},
        {"facebook logout", [&](Invocation &i) { return facebook.logout(i); }},
        {"facebook services", [&](Invocation &i) { return facebook.services(i); }},
        {"facebook serve", [&](Invocation &i) { return facebookBus.serve(i); }},
        {"facebook refresh", [&](Invocation &i) { return facebookBus.request(i); }},
        {"facebook sync", [&](Invocation &i) { return facebookBus.request(i); }},
        {"facebook item-seen", [&](Invocation &i) { return facebookBus.request(i); }},
    };
    // Registers every row; verbs with no row here are left to the helper program.
    for (const auto &row : handlers)
        commandLine.setHandler(QLatin1String(row.verb), row.handler);

    // Makes SessionBusProbe::problem the probe for verbs of the Verb::SessionBus kind.
    commandLine.setBusProbe(Verb::SessionBus, &SessionBusProbe::problem);
    // The helper's path comes from the install layout, given the helper's program name and the
    // SOCIALCTL_HELPER build value.
    commandLine.setHelperProgram(QLatin1String(SocialctlVerbs::HelperProgram),
                                 InstallLayout::ofProgram().helperPath(QLatin1String(SocialctlVerbs::HelperProgram),
                                                                       QStringLiteral(SOCIALCTL_HELPER)));
    // The sandbox puts this program first on its PATH.
    qputenv("SOCIALCTL_PROGRAM", QFile::encodeName(QCoreApplication::applicationFilePath()));
    // Runs only after SOCIALCTL_PROGRAM is set, so any process started from a handler inherits it;
    // encodeName puts the path in the local 8-bit encoding the environment uses.
    return commandLine.run(argc, argv);
}
