/*
 * Builds a sign-in environment inside a Sandbox. start() first settles the plugin directory for
 * signond: the system one, or a private directory of symlinks when addSignOnPlugin() added paths.
 * It then enables sign-on, registers the sign-on UI double as an activatable session service that
 * logs under the sandbox root, and launches the OAuth provider double as a child process. It
 * blocks until the provider prints its base URL, then keeps it and exports it as
 * TWLINK_OAUTH_BASE_URL, and any failure leaves a message for errorString().
 */
#include "signinrig.h"

#include "childprocess.h"
#include "rigdaemon.h"
#include "sandbox.h"
#include "signonidentities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SignInRig::SignInRig(Sandbox *sandbox) : sandbox(sandbox) {}

SignInRig::~SignInRig()
{
    delete provider;
}

void SignInRig::addSignOnPlugin(const QString &path)
{
    extraPlugins << path;
}

// signond loads its plugins from one directory: with plugins of our own, a
// private one holding links to Debian's and to ours. Empty on failure.
QString SignInRig::pluginDir()
{
    if (extraPlugins.isEmpty())
        return Sandbox::systemSignOnPluginDir();
    const QString dir = sandbox->rootPath() + QStringLiteral("/signon/plugins");
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create ") + dir;
        return QString();
    }
    QDir system(Sandbox::systemSignOnPluginDir());
    QStringList targets;
    for (const QString &name : system.entryList({QStringLiteral("lib*plugin.so")}, QDir::Files))
        targets << system.filePath(name);
    for (const QString &target : targets + extraPlugins) {
        const QString link = dir + QLatin1Char('/') + QFileInfo(target).fileName();
        // Existing links are dropped first because QFile::link fails on an existing path, so a
        // later run can reuse the directory. An extra plugin with the same file name as a system
        // one replaces that link, because extras are linked last.
        QFile::remove(link);
        if (!QFile::link(target, link)) {
            error = QStringLiteral("cannot link %1 to %2").arg(link, target);
            return QString();
        }
    }
    return dir;
}

bool SignInRig::start(const QStringList &providerArguments)
{
    const QString plugins = pluginDir();
    if (plugins.isEmpty())
        return false;
    if (!sandbox->enableSignOn(plugins)) {
        error = sandbox->errorString();
        return false;
    }
    const QString ui = RigDaemon::program(QStringLiteral(SIGNON_UI_DOUBLE));
    if (!sandbox->addSessionService(QStringLiteral("com.nokia.singlesignonui"),
                                    ui + QStringLiteral(" --log ") + sandbox->rootPath()
                                        + QStringLiteral("/signon-ui.log"))) {
        error = QStringLiteral("cannot make the sign-on UI service activatable");
        return false;
    }

    provider = new ChildProcess;
    provider->setStandardErrorFile(sandbox->rootPath() + QStringLiteral("/oauth-provider.err"));
    provider->start(RigDaemon::program(QStringLiteral(OAUTH_PROVIDER_DOUBLE)),
                    QStringList{QStringLiteral("--log"), providerLogPath()} + providerArguments);
    // The provider prints its base URL once it listens.
    while (!provider->canReadLine()) {
        // Each wait is capped at 10 s, and the loop ends only once a whole line is buffered, so a
        // URL that arrives over two reads is not cut short.
        if (!provider->waitForReadyRead(10000)) {
            error = QStringLiteral("the OAuth provider did not start: ") + provider->errorString();
            return false;
        }
    }
    base = QString::fromUtf8(provider->readLine()).trimmed();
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
    return SignOnIdentities::storeIdentity({{QStringLiteral("oauth2"), {QStringLiteral("HMAC-SHA1")}}}, userName);
}

quint32 SignInRig::storeFacebookIdentity(const QString &userName)
{
    return SignOnIdentities::storeIdentity({{QStringLiteral("facebook"), {QStringLiteral("AuthLogin")}}}, userName);
}
