// socialctl-helper: the verbs of socialctl outside the two services' accounts
// (libsocialkit's helpers, the NFC field, the sandbox). socialctl executes it
// with its own arguments; the verb table is the same.
#include "accountsetupcommand.h"
#include "cameracommand.h"
#include "chatcommand.h"
#include "commandline.h"
#include "nfccommand.h"
#include "picturecommand.h"
#include "sandboxcommand.h"
#include "settingscommand.h"
#include "socialctlverbs.h"
#include "timercommand.h"

#include <QCoreApplication>

// Builds the same verb table as socialctl, with no description text, and binds handlers only for
// the helper's verbs. The command objects live on main's stack, so the lambdas that capture them
// by reference stay valid for the whole run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CommandLine commandLine(QStringLiteral("socialctl"), QStringLiteral(SOCIAL_VERSION), QString());
    SocialctlVerbs::describe(&commandLine);

    PictureCommand picture;
    CameraCommand camera;
    NfcCommand nfc;
    TimerCommand timer;
    SettingsCommand settings;
    AccountSetupCommand accountSetup;
    ChatCommand chat;
    // Verb strings are full verb names, a group word plus a subverb where there is one, as in "nfc
    // share"; one object serves every verb of its command.
    const struct {
        const char *verb;
        CommandLine::Handler handler;
    } handlers[] = {
        {"picture orientation", [&](Invocation &i) { return picture.orientation(i); }},
        {"picture sample", [&](Invocation &i) { return picture.sample(i); }},
        {"camera capture", [&](Invocation &i) { return camera.capture(i); }},
        {"nfc exchange", [&](Invocation &i) { return nfc.exchange(i); }},
        {"nfc touch", [&](Invocation &i) { return nfc.touch(i); }},
        {"nfc apart", [&](Invocation &i) { return nfc.apart(i); }},
        {"nfc devices", [&](Invocation &i) { return nfc.devices(i); }},
        {"nfc share", [&](Invocation &i) { return nfc.share(i); }},
        {"timer", [&](Invocation &i) { return timer.run(i); }},
        {"settings open", [&](Invocation &i) { return settings.open(i); }},
        {"account-setup", [&](Invocation &i) { return accountSetup.run(i); }},
        {"chat", [&](Invocation &i) { return chat.run(i); }},
        {"sandbox", [](Invocation &i) { return SandboxCommand::run(i); }},
    };
    // Each row binds one verb name to its handler.
    for (const auto &row : handlers)
        commandLine.setHandler(QLatin1String(row.verb), row.handler);
    // The value run() returns becomes the process exit status.
    return commandLine.run(argc, argv);
}
