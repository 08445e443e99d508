#ifndef SANDBOX_H
#define SANDBOX_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ChildProcess;

/*!
 * A private world for a test, a benchmark or the demo: its own session bus,
 * a second bus standing in as the system bus, an empty account store that
 * knows our provider and service files, and private HOME, XDG and runtime
 * directories. start() points this process's environment at it, so everything
 * the process uses or starts afterwards (Qt's bus connections, the account
 * store, ag-tool, the daemons the bus activates) lives inside.
 *
 * Start it before anything touches the buses or the account store.
 * Destroying it stops the buses and, with them, every daemon they activated.
 */
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();

    //! Sets the environment and starts the buses; false and errorString() on failure.
    bool start();
    QString errorString() const;

    //! The sandbox's root directory; everything it makes lives below it.
    QString rootPath() const;
    QString sessionBusAddress() const;
    QString systemBusAddress() const;

    //! Lets the session bus start \a command when a client asks for \a busName.
    bool addSessionService(const QString &busName, const QString &command);
    /*!
     * Lets the session bus start the services of the activation files in
     * \a directory too (after those of addSessionService, which win a name
     * both offer). Call it before start().
     */
    void addSessionServiceDirectory(const QString &directory);
    //! Adds \a variables to the environment of every daemon the session bus starts from now on.
    bool setActivationEnvironment(const QMap<QString, QString> &variables);

    /*!
     * Makes the real signond activatable on the session bus, with its own
     * storage, configuration and log under the root directory, no extensions,
     * and its authentication plugins loaded from \a pluginDir only (e.g.
     * SignOnDouble::pluginDir() or systemSignOnPluginDir()). The daemon stays
     * up while the bus does and ends with it. Call it before the first use of
     * signond; false and errorString() on failure.
     */
    bool enableSignOn(const QString &pluginDir);
    /*!
     * Takes back enableSignOn(): from now on the bus no longer starts the
     * sign-on daemon, and a client asking for it gets ServiceUnknown. A daemon
     * already running stays. enableSignOn() makes it activatable again.
     */
    bool disableSignOn();
    //! The daemon's log (its own and its plugin processes' output).
    QString signOnLogPath() const;

    //! Where Debian's signond plugins are installed (liboauth2plugin.so of signon-plugin-oauth2).
    static QString systemSignOnPluginDir();

    //! Keeps the root directory when the sandbox ends (to inspect it).
    void setKeep(bool keep);

    /*!
     * Appends \a rules, e.g. "<deny send_member=\"NameHasOwner\" .../>", to the
     * session bus's default policy, after the rules that allow everything.
     * Call it before start().
     */
    void addSessionBusPolicy(const QString &rules);

    //! The running sandbox of this process, or null.
    static Sandbox *instance();

    //! Where the provider, service and service-type files are read from.
    static QString accountsDataDir();

private:
    bool startBus(const QString &name, ChildProcess *&process, QString &address);
    bool reloadSessionServices();
    void endStartedServices();
    QString path(const QString &relative) const;

    QTemporaryDir root;
    ChildProcess *sessionBus = nullptr;
    ChildProcess *systemBus = nullptr;
    QString sessionAddress;
    QString systemAddress;
    QString sessionPolicy;
    QStringList sessionServiceDirectories;
    QString error;
};

#endif
