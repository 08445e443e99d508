#include "sandbox.h"

#include "childprocess.h"

#include <installlayout.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

Sandbox *current = nullptr;

bool writeFile(const QString &fileName, const QString &contents)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents.toUtf8()) == contents.toUtf8().size();
}

// A bus that lets its clients do anything (unless a test adds rules to the
// policy): it stands in for the phone's buses, and only the daemons in its own
// service directories can be activated.
const char BusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
%2
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
%3
  </policy>
  <!-- As the phone's session bus (Debian's session.conf): a burst of calls
       without waiting is not cut short at dbus-daemon's default of 128. -->
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>
)";

// Objects the daemon is done with are dropped as usual, but the daemon itself
// never quits while the bus is up: it would lose its plugin processes between
// the steps of a test.
const char SignOnConfig[] = R"([General]
LoggingLevel=2

[ObjectTimeouts]
IdentityTimeout=30
AuthSessionTimeout=30
DaemonTimeout=0
)";

const char SignOnBusName[] = "com.google.code.AccountsSSO.SingleSignOn";

// Whether process \a pid has ended: gone, or a zombie its new parent has not reaped yet.
bool hasEnded(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray line = file.readAll();
    const int nameEnd = line.lastIndexOf(')');
    const char state = nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : 'X';
    return state == 'Z' || state == 'X';
}

}

Sandbox::Sandbox() : root(QDir::tempPath() + QStringLiteral("/socialsandbox-XXXXXX")) {}

Sandbox::~Sandbox()
{
    endStartedServices();
    delete sessionBus;
    delete systemBus;
    if (current == this)
        current = nullptr;
}

void Sandbox::endStartedServices()
{
    // A bus starts a service through a helper that leaves it to the system, so the service is no child of
    // ours and would outlive the bus (a control panel that never opened the store has nothing that ends it
    // with the bus). Each carries the address of the bus that started it.
    QList<QByteArray> starters;
    for (const QString &address : {sessionAddress, systemAddress}) {
        if (!address.isEmpty())
            starters << "DBUS_STARTER_ADDRESS=" + address.toUtf8();
    }
    if (starters.isEmpty())
        return;
    QList<pid_t> started;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (!number || pid == ::getpid() || !environment.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> variables = environment.readAll().split('\0');
        for (const QByteArray &starter : qAsConst(starters)) {
            if (variables.contains(starter)) {
                started << pid;
                break;
            }
        }
    }
    for (const pid_t pid : qAsConst(started))
        ::kill(pid, SIGTERM);
    // Each has a moment to end as it would be asked to by its system; what is left then is killed.
    QDeadlineTimer deadline(2000);
    for (const pid_t pid : qAsConst(started)) {
        while (!hasEnded(pid) && !deadline.hasExpired())
            QThread::msleep(10);
        if (!hasEnded(pid))
            ::kill(pid, SIGKILL);
    }
}

Sandbox *Sandbox::instance()
{
    return current;
}

QString Sandbox::accountsDataDir()
{
    const QString override = qEnvironmentVariable("SOCIAL_ACCOUNTS_DATA");
    if (!override.isEmpty())
        return override;
    return InstallLayout::ofProgram().path(InstallLayout::AccountsData);
}

QString Sandbox::path(const QString &relative) const
{
    return root.path() + QLatin1Char('/') + relative;
}

QString Sandbox::rootPath() const { return root.path(); }
QString Sandbox::sessionBusAddress() const { return sessionAddress; }
QString Sandbox::systemBusAddress() const { return systemAddress; }
QString Sandbox::errorString() const { return error; }
void Sandbox::setKeep(bool keep) { root.setAutoRemove(!keep); }
void Sandbox::addSessionBusPolicy(const QString &rules) { sessionPolicy += rules + QLatin1Char('\n'); }
void Sandbox::addSessionServiceDirectory(const QString &directory)
{
    // An empty one would be the bus's working directory.
    if (!directory.isEmpty())
        sessionServiceDirectories << directory;
}

bool Sandbox::start()
{
    if (!root.isValid()) {
        error = QStringLiteral("cannot create a temporary directory: ") + root.errorString();
        return false;
    }
    for (const char *dir : {"home", "config", "data", "cache", "runtime", "accounts",
                            "applications", "session-services", "system-services"}) {
        if (!QDir().mkpath(path(QLatin1String(dir)))) {
            error = QStringLiteral("cannot create ") + path(QLatin1String(dir));
            return false;
        }
    }
    // Clients and daemons meet on sockets below XDG_RUNTIME_DIR: it must be ours.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString data = accountsDataDir();
    // A copy of the program outside its installed tree and its build tree has none of the project's files.
    if (data.isEmpty()) {
        error = QStringLiteral("this program is neither installed nor in its build tree, so the account store's "
                               "provider and service files are not found; set SOCIAL_ACCOUNTS_DATA");
        return false;
    }
    const QList<QPair<const char *, QString>> environment = {
        {"HOME", path(QStringLiteral("home"))},
        {"XDG_CONFIG_HOME", path(QStringLiteral("config"))},
        {"XDG_DATA_HOME", path(QStringLiteral("data"))},
        {"XDG_CACHE_HOME", path(QStringLiteral("cache"))},
        {"XDG_RUNTIME_DIR", path(QStringLiteral("runtime"))},
        {"ACCOUNTS", path(QStringLiteral("accounts"))},
        {"AG_PROVIDERS", data + QStringLiteral("/providers")},
        {"AG_SERVICES", data + QStringLiteral("/services")},
        {"AG_SERVICE_TYPES", data + QStringLiteral("/service_types")},
        {"AG_APPLICATIONS", path(QStringLiteral("applications"))},
    };
    for (const auto &variable : environment)
        qputenv(variable.first, QFile::encodeName(variable.second));
    // Everything inside uses the plug-ins, registration entries and catalogues of the tree the sandbox
    // comes from (this build's, or those installed with it), unless told otherwise.
    const InstallLayout layout = InstallLayout::ofProgram();
    const QList<QPair<const char *, InstallLayout::Location>> treeData = {
        {"DCP_APPLET_PATH", InstallLayout::Applets},
        {"DCP_ENTRY_PATH", InstallLayout::AppletEntries},
        {"MLOCALE_CATALOGUE_PATH", InstallLayout::Catalogues},
    };
    for (const auto &variable : treeData) {
        if (qEnvironmentVariableIsEmpty(variable.first) && !layout.path(variable.second).isEmpty())
            qputenv(variable.first, QFile::encodeName(layout.path(variable.second)));
    }

    if (!startBus(QStringLiteral("session"), sessionBus, sessionAddress)
        || !startBus(QStringLiteral("system"), systemBus, systemAddress))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress.toUtf8());
    current = this;
    return true;
}

bool Sandbox::startBus(const QString &name, ChildProcess *&process, QString &address)
{
    const QString config = path(name + QStringLiteral("-bus.conf"));
    const bool session = name == QLatin1String("session");
    // The sandbox's own first: where two directories offer a name, the bus takes the first.
    QStringList serviceDirectories{path(name + QStringLiteral("-services"))};
    if (session)
        serviceDirectories << sessionServiceDirectories;
    QStringList serviceDirs;
    for (const QString &directory : serviceDirectories)
        serviceDirs << QStringLiteral("  <servicedir>%1</servicedir>").arg(directory.toHtmlEscaped());
    if (!writeFile(config, QString::fromLatin1(BusConfig)
                               .arg(path(name + QStringLiteral("-bus")), serviceDirs.join(QLatin1Char('\n')),
                                    session ? sessionPolicy : QString()))) {
        error = QStringLiteral("cannot write ") + config;
        return false;
    }
    process = new ChildProcess;
    // The daemon's complaints go to a log beside its config, not into the test's output.
    process->setStandardErrorFile(path(name + QStringLiteral("-bus.log")));
    process->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    // The daemon prints its address once it accepts connections.
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(10000)) {
            error = QStringLiteral("the %1 bus did not start: %2").arg(name, process->errorString());
            return false;
        }
    }
    address = QString::fromUtf8(process->readLine()).trimmed();
    return true;
}

bool Sandbox::addSessionService(const QString &busName, const QString &command)
{
    const QString file = path(QStringLiteral("session-services/") + busName + QStringLiteral(".service"));
    if (!writeFile(file, QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(busName, command)))
        return false;
    return reloadSessionServices();
}

bool Sandbox::reloadSessionServices()
{
    // The bus rereads its service directory on request; a reply means it has.
    QDBusMessage reload = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    return QDBusConnection::sessionBus().call(reload).type() == QDBusMessage::ReplyMessage;
}

bool Sandbox::setActivationEnvironment(const QMap<QString, QString> &variables)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(variables);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error = QStringLiteral("cannot set the activation environment: ") + reply.errorMessage();
        return false;
    }
    return true;
}

QString Sandbox::systemSignOnPluginDir()
{
    return QStringLiteral(SOCIAL_SIGNON_PLUGIN_DIR);
}

bool Sandbox::disableSignOn()
{
    const QString file = path(QStringLiteral("session-services/") + QLatin1String(SignOnBusName)
                              + QStringLiteral(".service"));
    if (QFile::exists(file) && !QFile::remove(file)) {
        error = QStringLiteral("cannot remove ") + file;
        return false;
    }
    return reloadSessionServices();
}

QString Sandbox::signOnLogPath() const
{
    return path(QStringLiteral("signon/signond.log"));
}

bool Sandbox::enableSignOn(const QString &pluginDir)
{
    for (const char *dir : {"signon/storage", "signon/config", "signon/extensions"}) {
        if (!QDir().mkpath(path(QLatin1String(dir)))) {
            error = QStringLiteral("cannot create ") + path(QLatin1String(dir));
            return false;
        }
    }
    if (!writeFile(path(QStringLiteral("signon/config/signond.conf")), QString::fromLatin1(SignOnConfig))) {
        error = QStringLiteral("cannot write the signond configuration");
        return false;
    }

    // The bus started before these were known: hand them to it for the
    // daemon it activates, which passes them on to its plugin processes.
    const QMap<QString, QString> environment = {
        {QStringLiteral("SSO_STORAGE_PATH"), path(QStringLiteral("signon/storage"))},
        {QStringLiteral("SSO_CONFIG_FILE_DIR"), path(QStringLiteral("signon/config"))},
        {QStringLiteral("SSO_EXTENSIONS_DIR"), path(QStringLiteral("signon/extensions"))},
        {QStringLiteral("SSO_PLUGINS_DIR"), pluginDir},
        {QStringLiteral("SSO_LOGGING_OUTPUT"), QStringLiteral("stdout")},
        {QStringLiteral("SSO_LOGGING_LEVEL"), QStringLiteral("2")},
        {QStringLiteral("SOCIAL_SIGNOND_LOG"), signOnLogPath()},
    };
    if (!setActivationEnvironment(environment))
        return false;
    // signond logs to its stdout; the plugin processes' stderr goes there too.
    if (!addSessionService(QLatin1String(SignOnBusName),
                           QStringLiteral("/bin/sh -c 'exec /usr/bin/signond >>\"$SOCIAL_SIGNOND_LOG\" 2>&1'"))) {
        error = QStringLiteral("cannot make signond activatable");
        return false;
    }
    return true;
}
