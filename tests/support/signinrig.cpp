/*
 * Sets up sign-in inside a Sandbox. start() first enables sign-on with the system plugin
 * directory, then makes the sign-on UI double activatable on the session bus. It then runs the
 * OAuth provider double as a child and publishes the provider's base URL through
 * TWLINK_OAUTH_BASE_URL in this process. The first failing step stops start() and leaves its text
 * in error. storeTwitterIdentity stores a signond identity through SignOnIdentities.
 */
#include "signinrig.h"

#include "childprocess.h"
#include "sandbox.h"
#include "signonidentities.h"

#include <QFileInfo>

SignInRig::SignInRig(Sandbox *sandbox) : sandbox(sandbox) {}

SignInRig::~SignInRig()
{
    // The provider child made by start() belongs to the rig and ends with it.
    delete provider;
}

QString SignInRig::program(const QString &built, const QString &installed)
{
    // The build tree's copy wins when it exists; otherwise the installed path is used.
    return QFileInfo::exists(built) ? built : installed;
}

bool SignInRig::start(const QStringList &providerArguments)
{
    if (!sandbox->enableSignOn(Sandbox::systemSignOnPluginDir())) {
        error = sandbox->errorString();
        return false;
    }
    const QString ui = program(QStringLiteral(SIGNON_UI_DOUBLE), QStringLiteral(SIGNON_UI_DOUBLE_INSTALLED));
    // The UI double is started by the bus on the first request, and logs to signon-ui.log under
    // the sandbox root.
    if (!sandbox->addSessionService(QStringLiteral("com.nokia.singlesignonui"),
                                    ui + QStringLiteral(" --log ") + sandbox->rootPath()
                                        + QStringLiteral("/signon-ui.log"))) {
        error = QStringLiteral("cannot make the sign-on UI service activatable");
        return false;
    }

    provider = new ChildProcess;
    // Only stderr goes to a file; stdout stays on the pipe, where the base URL is read below.
    provider->setStandardErrorFile(sandbox->rootPath() + QStringLiteral("/oauth-provider.err"));
    provider->start(program(QStringLiteral(OAUTH_PROVIDER_DOUBLE), QStringLiteral(OAUTH_PROVIDER_DOUBLE_INSTALLED)),
                    QStringList{QStringLiteral("--log"), providerLogPath()} + providerArguments);
    // The provider prints its base URL once it listens.
    while (!provider->canReadLine()) {
        // Each wait allows 10 s. Output arriving without a newline starts another wait, so the
        // loop ends only on a full line or a silent wait.
        if (!provider->waitForReadyRead(10000)) {
            error = QStringLiteral("the OAuth provider did not start: ") + provider->errorString();
            return false;
        }
    }
    // Only the first line is taken, and trimmed to drop its newline.
    base = QString::fromUtf8(provider->readLine()).trimmed();
    // The variable is set in this process's environment, where the code under test and any child
    // started afterwards can see it.
    qputenv("TWLINK_OAUTH_BASE_URL", base.toUtf8());
    return true;
}

QString SignInRig::errorString() const { return error; }
QString SignInRig::baseUrl() const { return base; }

QString SignInRig::providerLogPath() const
{
    return sandbox->rootPath() + QStringLiteral("/oauth-provider.log");
}

quint32 SignInRig::storeTwitterIdentity(const QString &userName)
{
    // Stores an identity with the method oauth2 and the mechanism HMAC-SHA1, and no secret.
    return SignOnIdentities::storeIdentity({{QStringLiteral("oauth2"), {QStringLiteral("HMAC-SHA1")}}}, userName);
}
