#include "sandboxcommand.h"

#include "accountstore.h"
#include "camerarig.h"
#include "childprocess.h"
#include "chirpdeskrig.h"
#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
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

// The command's process id while it runs: asked to end, the sandbox passes the request on and cleans up after it.
volatile sig_atomic_t commandPid = 0;

void passOnTermination(int signal)
{
    if (commandPid > 0)
        ::kill(pid_t(commandPid), signal);
}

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

int SandboxCommand::run(Invocation &invocation)
{
    QStringList command = invocation.arguments();
    if (command.isEmpty())
        command << (qEnvironmentVariableIsEmpty("SHELL") ? QStringLiteral("/bin/sh")
                                                         : qEnvironmentVariable("SHELL"));

    Sandbox sandbox;
    sandbox.setKeep(invocation.isSet(QStringLiteral("keep")));
    // The project's own services start as on a session bus, from their activation files: those installed
    // with this socialctl, or this build's.
    sandbox.addSessionServiceDirectory(InstallLayout::ofProgram().path(InstallLayout::SessionServices));
    if (!sandbox.start()) {
        return invocation.fail(QStringLiteral("sandbox: ") + sandbox.errorString(), ExitCode::Failure);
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
        return invocation.fail(QStringLiteral("sandbox: ") + signIn.errorString(), ExitCode::Failure);
    }
    // The client daemon stand-in is started by the bus on the first request;
    // the start script stand-in records each run.
    ChirpdeskRig chirpdesk(&sandbox);
    if (!chirpdesk.start(ChirpdeskRig::Launch::Bus)) {
        return invocation.fail(QStringLiteral("sandbox: ") + chirpdesk.errorString(), ExitCode::Failure);
    }
    // So is the Facebook client application's stand-in.
    WalldeskRig walldesk(&sandbox);
    if (!walldesk.makeActivatable()) {
        return invocation.fail(QStringLiteral("sandbox: ") + walldesk.errorString(), ExitCode::Failure);
    }
    // And the camera application's.
    CameraRig camera(&sandbox);
    if (!camera.makeActivatable()) {
        return invocation.fail(QStringLiteral("sandbox: ") + camera.errorString(), ExitCode::Failure);
    }
    // And the messaging application's.
    MessagingRig messaging(&sandbox);
    if (!messaging.makeActivatable()) {
        return invocation.fail(QStringLiteral("sandbox: ") + messaging.errorString(), ExitCode::Failure);
    }
    // The control panel the bus starts draws each page it opens, as no display may be there.
    if (!configureControlPanel(&sandbox)) {
        return invocation.fail(QStringLiteral("sandbox: ") + sandbox.errorString(), ExitCode::Failure);
    }
    // The platform NFC daemon runs from boot on the device: here from the start, on the private
    // system bus. Phones inside meet in the sandbox's near field.
    NfcdRig nfcd(&sandbox);
    QString nfcField;
    if (!nfcd.startDaemon() || !NearFieldSimulator::createField(&nfcField)) {
        return invocation.fail(QStringLiteral("sandbox: ") + nfcd.errorString() + nfcField, ExitCode::Failure);
    }
    QString accounts;
    if (!seedAccounts(&accounts)) {
        return invocation.fail(QStringLiteral("sandbox: cannot create the accounts"), ExitCode::Failure);
    }
    std::fprintf(stderr, "sandbox: %s\nsandbox: accounts: %s\nsandbox: Twitter sign-in goes to %s\n",
                 qPrintable(sandbox.rootPath()), qPrintable(accounts), qPrintable(signIn.baseUrl()));
    std::fprintf(stderr, "sandbox: Facebook sign-in %s\n",
                 facebookSignIn ? "goes to the sign-on double, which answers with a demo token"
                                : qPrintable(QStringLiteral("fails: no sign-on double at ") + facebookPlugin));

    // Inside, socialctl is the one that started the sandbox, and scripts can tell where they run.
    const QString socialctl = qEnvironmentVariable("SOCIALCTL_PROGRAM");
    const QString programDirectory = socialctl.isEmpty() ? QCoreApplication::applicationDirPath()
                                                         : QFileInfo(socialctl).absolutePath();
    qputenv("PATH", QFile::encodeName(programDirectory) + ':' + qgetenv("PATH"));
    qputenv("SOCIAL_SANDBOX", QFile::encodeName(sandbox.rootPath()));

    // Ctrl-C belongs to the command; the sandbox outlives it to clean up.
    struct sigaction action = {};
    action.sa_handler = ignoreSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);

    // A sandbox that is killed takes its command along (its buses and stand-ins go the same way).
    ChildProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(command.first(), command.mid(1));
    if (!child.waitForStarted(-1)) {
        return invocation.fail(QStringLiteral("sandbox: cannot run %1: %2").arg(CliText::quoted(command.first()), child.errorString()),
                               ExitCode::Failure);
    }
    // SIGTERM and SIGHUP end the command, not the sandbox: it waits for the command, then removes what it made.
    commandPid = sig_atomic_t(child.processId());
    struct sigaction passOn = {};
    passOn.sa_handler = passOnTermination;
    sigaction(SIGTERM, &passOn, nullptr);
    sigaction(SIGHUP, &passOn, nullptr);
    child.waitForFinished(-1);
    commandPid = 0;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : int(ExitCode::Failure);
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
    QScopedPointer<Accounts::Manager, AccountStore::ManagerDeleter> manager(AccountStore::createManager());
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
