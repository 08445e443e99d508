#include "sandboxcommand.h"

#include "accountstore.h"
#include "camerarig.h"
#include "chirpdeskrig.h"
#include "cli.h"
#include "messagingrig.h"
#include "nfcdrig.h"
#include "sandbox.h"
#include "signinrig.h"
#include "signondouble.h"
#include "walldeskrig.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <installlayout.h>
#include <nearfieldsimulator.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopedPointer>

#include <csignal>
#include <cstdio>

namespace {

void ignoreSignal(int) {}

// Shaped like a Facebook access token, new in every sandbox.
QString demoAccessToken()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString token = QStringLiteral("EAAD");
    for (int i = 0; i < 60; ++i)
        token += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return token;
}

Accounts::Account *createAccount(Accounts::Manager *manager, const QString &provider,
                                 const QString &displayName, const QMap<QString, bool> &settings)
{
    Accounts::Account *account = manager->createAccount(provider);
    account->setDisplayName(displayName);
    account->setEnabled(true);
    for (const Accounts::Service &service : account->services()) {
        account->selectService(service);
        account->setEnabled(true);
    }
    account->selectService();
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        account->setValue(it.key(), it.value());
    return account->syncAndBlock() ? account : nullptr;
}

}

QString SandboxCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl sandbox [--keep] [-- COMMAND [ARGUMENT...]]\n"
        "\n"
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
        "The sandbox ends with COMMAND, whose exit status it returns.\n"
        "\n"
        "  --keep   keep the sandbox's directory afterwards, to look at the store\n");
}

int SandboxCommand::run(const QStringList &args)
{
    bool keep = false;
    QStringList command;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--")) {
            command = args.mid(i + 1);
            break;
        }
        if (args.at(i) == QLatin1String("--keep"))
            keep = true;
        else if (Cli::wantsHelp({args.at(i)})) {
            std::fputs(qPrintable(usage()), stdout);
            return Cli::Ok;
        } else {
            return Cli::usageError(QStringLiteral("sandbox: unexpected \"%1\"\n\n%2").arg(args.at(i), usage()));
        }
    }
    if (command.isEmpty())
        command << (qEnvironmentVariableIsEmpty("SHELL") ? QStringLiteral("/bin/sh")
                                                         : qEnvironmentVariable("SHELL"));

    Sandbox sandbox;
    sandbox.setKeep(keep);
    // The project's own services start as on a session bus, from their activation files: those installed
    // with this socialctl, or this build's.
    sandbox.addSessionServiceDirectory(InstallLayout::ofProgram().path(InstallLayout::SessionServices));
    if (!sandbox.start()) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(sandbox.errorString()));
        return Cli::Failure;
    }
    SignInRig signIn(&sandbox);
    // Facebook sign-in goes to the sign-on double, answering with a demo token.
    const QString facebookPlugin = SignOnDouble::pluginDir() + QStringLiteral("/libfacebookplugin.so");
    const bool facebookSignIn = QFileInfo::exists(facebookPlugin);
    if (facebookSignIn) {
        signIn.addSignOnPlugin(facebookPlugin);
        SignOnDouble::replyWith({{QStringLiteral("AccessToken"), demoAccessToken()}});
    }
    if (!signIn.start()) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(signIn.errorString()));
        return Cli::Failure;
    }
    // The client daemon stand-in is started by the bus on the first request;
    // the start script stand-in records each run.
    ChirpdeskRig chirpdesk(&sandbox);
    if (!chirpdesk.start(ChirpdeskRig::Launch::Bus)) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(chirpdesk.errorString()));
        return Cli::Failure;
    }
    // So is the Facebook client application's stand-in.
    WalldeskRig walldesk(&sandbox);
    if (!walldesk.makeActivatable()) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(walldesk.errorString()));
        return Cli::Failure;
    }
    // And the camera application's.
    CameraRig camera(&sandbox);
    if (!camera.makeActivatable()) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(camera.errorString()));
        return Cli::Failure;
    }
    // And the messaging application's.
    MessagingRig messaging(&sandbox);
    if (!messaging.makeActivatable()) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(messaging.errorString()));
        return Cli::Failure;
    }
    // The control panel the bus starts draws each page it opens, as no display may be there.
    if (!configureControlPanel(&sandbox)) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(sandbox.errorString()));
        return Cli::Failure;
    }
    // The platform NFC daemon runs from boot on the device: here from the start, on the private
    // system bus. Phones inside meet in the sandbox's near field.
    NfcdRig nfcd(&sandbox);
    QString nfcField;
    if (!nfcd.startDaemon() || !NearFieldSimulator::createField(&nfcField)) {
        std::fprintf(stderr, "socialctl: sandbox: %s\n", qPrintable(nfcd.errorString() + nfcField));
        return Cli::Failure;
    }
    QString accounts;
    if (!seedAccounts(&accounts)) {
        std::fputs("socialctl: sandbox: cannot create the accounts\n", stderr);
        return Cli::Failure;
    }
    std::fprintf(stderr, "sandbox: %s\nsandbox: accounts: %s\nsandbox: Twitter sign-in goes to %s\n",
                 qPrintable(sandbox.rootPath()), qPrintable(accounts), qPrintable(signIn.baseUrl()));
    std::fprintf(stderr, "sandbox: Facebook sign-in %s\n",
                 facebookSignIn ? "goes to the sign-on double, which answers with a demo token"
                                : qPrintable(QStringLiteral("fails: no sign-on double at ") + facebookPlugin));

    // Inside, socialctl is this one, and scripts can tell where they run.
    qputenv("PATH", QFile::encodeName(QCoreApplication::applicationDirPath()) + ':' + qgetenv("PATH"));
    qputenv("SOCIAL_SANDBOX", QFile::encodeName(sandbox.rootPath()));

    // Ctrl-C belongs to the command; the sandbox outlives it to clean up.
    struct sigaction action = {};
    action.sa_handler = ignoreSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(command.first(), command.mid(1));
    if (!child.waitForStarted(-1)) {
        std::fprintf(stderr, "socialctl: sandbox: cannot run %s: %s\n", qPrintable(command.first()),
                     qPrintable(child.errorString()));
        return Cli::Failure;
    }
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : Cli::Failure;
}

bool SandboxCommand::configureControlPanel(Sandbox *sandbox)
{
    const QString root = sandbox->rootPath();
    return sandbox->setActivationEnvironment({
        {QStringLiteral("CONTROLPANEL_RENDER_DIR"), root + QStringLiteral("/panel")},
        {QStringLiteral("CONTROLPANEL_LOG"), root + QStringLiteral("/controlpanel.log")},
    });
}

bool SandboxCommand::seedAccounts(QString *summary)
{
    const quint32 identity = SignInRig::storeTwitterIdentity();
    const quint32 facebookIdentity = SignInRig::storeFacebookIdentity();
    if (!identity || !facebookIdentity)
        return false;
    QScopedPointer<Accounts::Manager> manager(AccountStore::createManager());
    Accounts::Account *twitter = createAccount(manager.data(), QStringLiteral("twitter"),
                                               QStringLiteral("Demo Twitter"),
                                               {{QStringLiteral("events"), true},
                                                {QStringLiteral("tw-notif-main"), true}});
    Accounts::Account *facebook = createAccount(manager.data(), QStringLiteral("facebook"),
                                                QStringLiteral("Demo Facebook"), {});
    if (!twitter || !facebook)
        return false;
    // As account setup leaves them: each account's credentials are its identity.
    twitter->setCredentialsId(identity);
    facebook->setCredentialsId(facebookIdentity);
    if (!twitter->syncAndBlock() || !facebook->syncAndBlock())
        return false;
    *summary = QStringLiteral("twitter %1 \"Demo Twitter\", facebook %2 \"Demo Facebook\"")
                   .arg(twitter->id())
                   .arg(facebook->id());
    return true;
}
