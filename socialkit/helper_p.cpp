#include "helper_p.h"

#include "accountstore.h"
#include "logstamp.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Provider>
#include <duicontrolpanelif.h>
#include <messagingif.h>
#include <providerpluginproxy.h>
#include <mlocale.h>

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QScopedPointer>
#include <QProcess>
#include <QStringList>
#include <QVarLengthArray>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <syslog.h>
#include <unistd.h>

namespace {

// Process-wide: shared by every Helper and read by the handler on any thread that logs.
std::atomic<const char *> programName{nullptr};
std::atomic<bool> verboseLogging{false};
// One line at a time: two threads logging at once would otherwise interleave
// their lines, write their time stamps out of order, both open syslog, and
// both refresh the time stamp's cached date.
std::mutex writeLock;
bool syslogOpened = false;
LogStamp stamp;

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *name = programName.load();
    if (!name)
        return;

    const char *prefix = "";
    int priority;
    switch (type) {
    case QtDebugMsg:
        if (!verboseLogging.load())
            return;
        priority = LOG_DEBUG;
        break;
    case QtWarningMsg:
        prefix = "WARNING-";
        priority = LOG_WARNING;
        break;
    case QtCriticalMsg:
        prefix = "CRITICAL-";
        priority = LOG_CRIT;
        break;
    case QtFatalMsg:
        prefix = "FATAL-";
        priority = LOG_ALERT;
        break;
    default:
        prefix = "Common-";
        priority = LOG_INFO;
        break;
    }
    const QByteArray text = message.toLatin1();
    // The text ends at a NUL, as the C library's "%s" has always ended it.
    const size_t textLength = std::strlen(text.constData());
    const size_t prefixLength = std::strlen(prefix);
    // "STAMP PREFIXTEXT\n", built whole so that standard output gets it in one write.
    QVarLengthArray<char, 512> line(int(LogStamp::MaxSize + 1 + prefixLength + textLength + 1));

    std::lock_guard<std::mutex> guard(writeLock);
    if (!syslogOpened) {
        openlog(name, LOG_PID, LOG_USER);
        syslogOpened = true;
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char *end = stamp.write(now, line.data());
    *end++ = ' ';
    char *body = end;
    std::memcpy(end, prefix, prefixLength);
    end += prefixLength;
    std::memcpy(end, text.constData(), textLength);
    end += textLength;
    // A message that brings its own newline gets no second one.
    *end = '\n';
    std::fwrite(line.data(), 1, size_t(end - line.data()) + (text.endsWith('\n') ? 0 : 1), stdout);
    *end = '\0';
    syslog(priority, "%s", body);
    // Qt aborts after a fatal message, and abort() does not flush standard output.
    if (type == QtFatalMsg)
        std::fflush(stdout);
}

}

HelperPrivate::HelperPrivate(Helper *q) : q(q) {}

void HelperPrivate::openSettings(const Helper::SETTINGS_VIEW &view)
{
    // The events-feed settings category's logical title id, as the control panel knows it.
    static const QString EventsFeedCategory = QStringLiteral("qtn_home_events_settings_title");

    DuiControlPanelIf controlPanel;
    if (!controlPanel.isValid())
        return;
    switch (view) {
    case Helper::EVENT_FEED_SETTINGS:
    case Helper::EVENT_FEED_CATEGORY:
        controlPanel.categoryPage(EventsFeedCategory);
        break;
    case Helper::FACEBOOK_NOTIFICATION_SETTINGS:
        controlPanel.appletPage(QStringLiteral("FacebookNotifications"));
        break;
    }
}

void HelperPrivate::createAccount(const Helper::SERVICE &service, QWidget *parentWidget)
{
    QString providerName;
    QString serviceType;
    switch (service) {
    case Helper::FACEBOOK:
        providerName = QStringLiteral("facebook");
        serviceType = QStringLiteral("IM");
        break;
    case Helper::TWITTER:
        providerName = QStringLiteral("twitter");
        serviceType = QStringLiteral("social");
        break;
    }

    // Through AccountStore: this process may hold other Managers, whose writes it keeps safe.
    QScopedPointer<Accounts::Manager, AccountStore::ManagerDeleter> manager(AccountStore::createManager());
    const Accounts::Provider provider = manager->provider(providerName);
    if (!provider.isValid()) {
        qCritical() << providerName << "plugin doesn't exist!";
        return;
    }

    Accounts::Account *chosen = nullptr;
    for (const Accounts::AccountId id : manager->accountList(QString())) {
        Accounts::Account *account = manager->account(id);
        if (account && account->providerName() == providerName && isAccountDisabled(account, serviceType)) {
            chosen = account;
            break;
        }
    }

    // A child of the manager: it goes when the manager does, at the end of this call.
    auto *proxy = new AccountSetup::ProviderPluginProxy(manager.data());
    proxy->setParentWidget(parentWidget);
    QEventLoop loop;
    QObject::connect(proxy, &AccountSetup::ProviderPluginProxy::finished, &loop, &QEventLoop::quit);
    if (chosen)
        proxy->editAccount(chosen, serviceType);
    else
        proxy->createAccount(provider, QString());
    loop.exec();
}

void HelperPrivate::openChatApplication(const unsigned int &number)
{
    MessagingIf messaging;
    messaging.showInbox(int(number), true);
}

bool HelperPrivate::isAccountDisabled(Accounts::Account *account, const QString &serviceType)
{
    account->selectService();
    if (!account->enabled()) {
        qDebug() << "Account global disabled";
        return true;
    }
    qDebug() << "Account global enabled";

    const Accounts::ServiceList services = account->services(serviceType);
    if (services.isEmpty()) {
        account->selectService();
        qWarning() << "Not found service:" << serviceType;
        return true;
    }
    account->selectService(services.first());
    if (account->enabled()) {
        qDebug() << serviceType << "service is enabled";
        return false;
    }
    qDebug() << serviceType << "service is disabled";
    return true;
}

void HelperPrivate::setLocale(const QString &catalogue)
{
    MLocale locale;
    locale.installTrCatalog(catalogue);
    MLocale::setDefault(locale);
}

void HelperPrivate::setDebugCallback(const char *name, bool verbose)
{
    programName.store(name);
    verboseLogging.store(verbose);
    qInstallMessageHandler(messageHandler);
}

void HelperPrivate::setLowPriority()
{
    // The kernel clamps the niceness at its lowest priority (19).
    const int ignored = nice(100);
    Q_UNUSED(ignored)
}

void HelperPrivate::bringToTop()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.isEmpty())
        return;
    QString path = arguments.first();
    if (!path.startsWith(QLatin1String("/usr")))
        path.prepend(QLatin1String("/usr/bin/"));
    // "single-instance PATH", the path passed as one argument even when it holds a space.
    QProcess::startDetached(QStringLiteral("single-instance"), {path});
}
