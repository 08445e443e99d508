#include "signinrun.h"

#include <QDebug>

namespace {

QMetaMethod ownerSlot(QObject *owner, const char *signature)
{
    const int index = owner->metaObject()->indexOfSlot(signature);
    Q_ASSERT_X(index >= 0, "SignInRun", signature);
    return owner->metaObject()->method(index);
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
}

SignInRun::~SignInRun()
{
    release();
}

bool SignInRun::isRunning() const
{
    return deadline.isActive();
}

void SignInRun::start()
{
    deadline.start(bound);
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
    connect(held, QMetaMethod::fromSignal(&SignOn::Identity::error), owner, errorSlot);
    return held;
}

bool SignInRun::process(const QString &method, const QVariantMap &parameters, const QString &mechanism)
{
    session = held->createSession(method);
    if (!session) {
        release();
        return false;
    }
    connect(session, QMetaMethod::fromSignal(&SignOn::AuthSession::response), owner, responseSlot);
    connect(session, QMetaMethod::fromSignal(&SignOn::AuthSession::error), owner, errorSlot);
    session->process(SignOn::SessionData(parameters), mechanism);
    return true;
}

void SignInRun::finish()
{
    deadline.stop();
}

void SignInRun::release()
{
    finish();
    if (!held)
        return;
    if (session) {
        // An answer the daemon still sends for this session is no longer ours.
        session->disconnect(owner);
        held->destroySession(session);
    }
    session = nullptr;
    held->disconnect();
    held->deleteLater();
    held = nullptr;
}

void SignInRun::onDeadline()
{
    qWarning() << "login" << "Sign-in timed out";
    // Without a cancel the daemon's plugin stays busy with the lost request
    // and the next sign-in would queue behind it. The cancel's own error
    // report is not the outcome: the owner hears of the timeout alone.
    if (session) {
        session->disconnect(owner);
        session->cancel();
    }
    release();
    Q_EMIT timedOut();
}
