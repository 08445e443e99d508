#include "signinrun.h"

#include "receiverslot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace {

// The reasons a sign-in ends when the daemon is gone, as the owner hears them.
const char DaemonUnreachable[] = "Sign-on daemon cannot be reached";
const char DaemonStopped[] = "Sign-on daemon stopped during sign-in";
const char DaemonSilent[] = "Sign-on daemon did not answer the sign-in";

QString signOnService()
{
    return QStringLiteral("com.google.code.AccountsSSO.SingleSignOn");
}

QMetaMethod ownerSlot(QObject *owner, const char *signature)
{
    return receiverSlot(owner, signature, "SignInRun");
}

int boundFrom(const char *variable)
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue(variable, &ok);
    return ok && milliseconds > 0 ? milliseconds : 5 * 60 * 1000;
}

}

SignInRun::SignInRun(const char *timeoutVariable, QObject *owner, const Receiver &receiver)
    : QObject(nullptr),
      owner(owner),
      responseSlot(ownerSlot(owner, receiver.response)),
      errorSlot(ownerSlot(owner, receiver.error)),
      bound(boundFrom(timeoutVariable))
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, &SignInRun::onDeadline);
    firstAnswer.setSingleShot(true);
    connect(&firstAnswer, &QTimer::timeout, this, &SignInRun::onFirstAnswerMissing);
    // libsignon-qt may never answer for a daemon that died (its calls then go
    // to a socket nobody reads); the bus tells at once. Only the daemon this
    // sign-in met counts: the news of one that ended before it arrives first.
    connect(&daemon, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &) {
                if (!oldOwner.isEmpty() && daemonSeen)
                    daemonGone(DaemonStopped);
            });
}

SignInRun::~SignInRun()
{
    release();
}

bool SignInRun::isRunning() const
{
    return deadline.isActive();
}

void SignInRun::start(const std::function<void()> &askAgain)
{
    deadline.start(bound);
    this->askAgain = askAgain;
    askedAgain = false;
    firstAnswer.start(qMin(FirstAnswerMs, bound));
    ++attempt;
    daemonSeen = false;
    errorHeld = false;
    // Watched from the first sign-in on, not from construction: a program that
    // only reads settings would otherwise open a bus connection for nothing.
    if (daemon.watchedServices().isEmpty()) {
        daemon.setConnection(QDBusConnection::sessionBus());
        daemon.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        daemon.addWatchedService(signOnService());
    }
    // The daemon is started on demand. A bus that cannot start it says so at
    // once, while libsignon-qt may leave the sign-in waiting for ever.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
        QTimer::singleShot(0, this, [this, forAttempt = attempt] {
            if (forAttempt == attempt)
                daemonGone(DaemonUnreachable);
        });
        return;
    }
    auto *call = new QDBusPendingCallWatcher(
        bus->asyncCall(QStringLiteral("StartServiceByName"), signOnService(), 0u), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, forAttempt = attempt](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (forAttempt != attempt)
            return;
        if (call->isError()) {
            qDebug() << "login" << call->error().name() << call->error().message();
            daemonGone(DaemonUnreachable);
        } else {
            daemonSeen = true;
        }
    });
}

SignOn::Identity *SignInRun::identity() const
{
    return held;
}

SignOn::Identity *SignInRun::loadIdentity(quint32 credentialsId)
{
    if (held)
        return held;
    held = SignOn::Identity::existingIdentity(credentialsId, owner);
    if (!held)
        return nullptr;
    // An identity that cannot be used (nothing stored under the id, no
    // permission) says so only here; unheard, the sign-in would wait for ever.
    connect(held, &SignOn::Identity::error, this, &SignInRun::onError);
    connect(held, &SignOn::Identity::info, this, &SignInRun::acknowledge);
    connect(held, &SignOn::Identity::credentialsStored, this, &SignInRun::acknowledge);
    return held;
}

bool SignInRun::process(const QString &method, const QVariantMap &parameters, const QString &mechanism)
{
    session = held->createSession(method);
    if (!session) {
        release();
        return false;
    }
    connect(session, &SignOn::AuthSession::response, this, &SignInRun::onResponse);
    connect(session, &SignOn::AuthSession::error, this, &SignInRun::onError);
    // libsignon-qt itself says a request is queued (ProcessPending) while it
    // has not reached the daemon: only the daemon's later states answer.
    connect(session, &SignOn::AuthSession::stateChanged, this, [this](SignOn::AuthSession::AuthSessionState state) {
        if (state != SignOn::AuthSession::ProcessPending)
            acknowledge();
    });
    // The session's request is answered at once too.
    if (isRunning())
        firstAnswer.start(FirstAnswerMs);
    session->process(SignOn::SessionData(parameters), mechanism);
    return true;
}

void SignInRun::finish()
{
    deadline.stop();
    firstAnswer.stop();
    errorHeld = false;
}

void SignInRun::release()
{
    finish();
    dropIdentity();
}

void SignInRun::dropIdentity()
{
    if (!held)
        return;
    if (session) {
        // An answer the daemon still sends for this session is no longer ours.
        session->disconnect(this);
        held->destroySession(session);
    }
    session = nullptr;
    held->disconnect();
    held->deleteLater();
    held = nullptr;
}

void SignInRun::acknowledge()
{
    firstAnswer.stop();
}

void SignInRun::onFirstAnswerMissing()
{
    if (!isRunning())
        return;
    if (!askAgain || askedAgain) {
        daemonGone(DaemonSilent);
        return;
    }
    qWarning() << "login" << "Sign-on daemon did not answer; asking again";
    askedAgain = true;
    errorHeld = false;
    dropIdentity();
    firstAnswer.start(FirstAnswerMs);
    askAgain();
}

void SignInRun::onResponse(const SignOn::SessionData &data)
{
    acknowledge();
    if (!isRunning() || errorHeld)
        return;
    responseSlot.invoke(owner, Qt::DirectConnection, Q_ARG(SignOn::SessionData, data));
}

void SignInRun::onError(const SignOn::Error &error)
{
    acknowledge();
    if (!isRunning() || errorHeld)
        return;
    // libsignon-qt tells of a daemon gone in errors of its own, of types that
    // also have other causes; the bus knows whether the daemon is still there.
    // Until it says, no other answer counts.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
        errorSlot.invoke(owner, Qt::DirectConnection, Q_ARG(SignOn::Error, error));
        return;
    }
    errorHeld = true;
    auto *call = new QDBusPendingCallWatcher(bus->asyncCall(QStringLiteral("NameHasOwner"), signOnService()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, error, forAttempt = attempt](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                if (forAttempt != attempt || !errorHeld)
                    return;
                errorHeld = false;
                const QDBusPendingReply<bool> owned = *call;
                if (owned.isValid() && !owned.value()) {
                    daemonGone(daemonSeen ? DaemonStopped : DaemonUnreachable);
                    return;
                }
                errorSlot.invoke(owner, Qt::DirectConnection, Q_ARG(SignOn::Error, error));
            });
}

void SignInRun::daemonGone(const char *reason)
{
    if (!isRunning())
        return;
    qWarning() << "login" << reason;
    // Nothing is left to cancel: what the daemon held died with it.
    release();
    errorSlot.invoke(owner, Qt::DirectConnection,
                     Q_ARG(SignOn::Error, SignOn::Error(SignOn::Error::InternalCommunication, QLatin1String(reason))));
}

void SignInRun::onDeadline()
{
    qWarning() << "login" << "Sign-in timed out";
    // Without a cancel the daemon's plugin stays busy with the lost request
    // and the next sign-in would queue behind it. The cancel's own error
    // report is not the outcome: the owner hears of the timeout alone.
    if (session) {
        session->disconnect(this);
        session->cancel();
    }
    release();
    Q_EMIT timedOut();
}
