/*
 * Runs the account-setup program as a child process for one create or edit request at a time and
 * turns its end, or its failure to start, into finished(). createAccount() and editAccount() build
 * the argument list and pass it to run(), which refuses while a process runs, replaces the
 * previous QProcess and connects its signals. The destructor leaves a still-running process to
 * live on alone and delete itself when it exits.
 */
#include "providerpluginproxy.h"

#include <installlayout.h>

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace AccountSetup {

ProviderPluginProxy::ProviderPluginProxy(QObject *parent) : QObject(parent) {}

ProviderPluginProxy::~ProviderPluginProxy()
{
    // The program outlives us rather than being killed in the middle of a write to the store.
    if (process && process->state() != QProcess::NotRunning) {
        // Our connections go first, so that the program's later finished() is not relayed through
        // a proxy that is gone, and unparenting keeps our destruction from deleting the process.
        process->disconnect(this);
        process->setParent(nullptr);
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         process, &QObject::deleteLater);
    }
}

void ProviderPluginProxy::setParentWidget(QWidget *widget)
{
    parent = widget;
}

QWidget *ProviderPluginProxy::parentWidget() const
{
    return parent;
}

void ProviderPluginProxy::createAccount(const Accounts::Provider &provider, const QString &serviceType)
{
    QStringList arguments{QStringLiteral("create"), provider.name()};
    if (!serviceType.isEmpty())
        arguments << QStringLiteral("--service-type") << serviceType;
    run(arguments);
}

void ProviderPluginProxy::editAccount(Accounts::Account *account, const QString &serviceType)
{
    if (!account) {
        // A null account still gets its finished(), queued so that it arrives after the caller has
        // returned and connected.
        QTimer::singleShot(0, this, &ProviderPluginProxy::finished);
        return;
    }
    QStringList arguments{QStringLiteral("edit"), QString::number(account->id())};
    if (!serviceType.isEmpty())
        arguments << QStringLiteral("--service-type") << serviceType;
    run(arguments);
}

bool ProviderPluginProxy::isRunning() const
{
    return process && process->state() != QProcess::NotRunning;
}

QString ProviderPluginProxy::program()
{
    const QString configured = qEnvironmentVariable("ACCOUNT_SETUP_PROGRAM");
    if (!configured.isEmpty())
        return configured;
    return InstallLayout::ofLibrary().helperPath(QStringLiteral("account-setup"), QStringLiteral(ACCOUNT_SETUP_BUILT));
}

void ProviderPluginProxy::run(const QStringList &arguments)
{
    // While a program runs, a further request is refused with a warning and nothing else is
    // started.
    if (isRunning()) {
        qWarning("AccountSetup::ProviderPluginProxy: a setup is running already");
        return;
    }
    // The previous QProcess is never running here, since isRunning() was just false.
    delete process;
    process = new QProcess(this);
    // The program talks to the person, not to us: its output goes where ours goes.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ProviderPluginProxy::finished);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning("AccountSetup::ProviderPluginProxy: cannot start %s: %s", qPrintable(program()),
                     qPrintable(process->errorString()));
            // Queued: the caller may not be waiting yet when start() fails.
            QMetaObject::invokeMethod(this, &ProviderPluginProxy::finished, Qt::QueuedConnection);
        }
    });
    // When the start fails, QProcess emits errorOccurred but not finished(), which is why the
    // lambda above reports that case.
    process->start(program(), arguments);
}

}
