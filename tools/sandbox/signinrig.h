#ifndef SIGNINRIG_H
#define SIGNINRIG_H

#include <QString>
#include <QStringList>

class ChildProcess;
class Sandbox;

/*!
 * Everything a real sign-in talks to, inside a running Sandbox: the sign-on
 * daemon with Debian's OAuth plugin, a stand-in sign-on UI service that
 * approves the authorization page, and a loopback OAuth 1.0a provider in
 * place of Twitter. start() points TWLINK_OAUTH_BASE_URL at the provider, so
 * the Twitter library (and every process started afterwards) signs in there.
 */
class SignInRig
{
public:
    explicit SignInRig(Sandbox *sandbox);
    ~SignInRig();

    /*!
     * Lets signond load the plugin at \a path too, beside Debian's OAuth plugin: e.g. the sign-on
     * double's libfacebookplugin.so for the Facebook library's "facebook" method. Call it before start().
     */
    void addSignOnPlugin(const QString &path);

    //! Starts the rig; \a providerArguments go to the provider (e.g. --screen-name NAME).
    bool start(const QStringList &providerArguments = QStringList());
    QString errorString() const;

    QString baseUrl() const;
    //! One JSON line per request that reached the provider.
    QString providerLogPath() const;

    //! Stores an identity as account setup would for Twitter; its id, or 0.
    static quint32 storeTwitterIdentity(const QString &userName = QString());
    //! Stores an identity as account setup would for Facebook (method "facebook"); its id, or 0.
    static quint32 storeFacebookIdentity(const QString &userName = QString());

private:
    QString pluginDir();

    Sandbox *sandbox;
    ChildProcess *provider = nullptr;
    QStringList extraPlugins;
    QString base;
    QString error;
};

#endif
