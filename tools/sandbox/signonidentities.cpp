/*
 * Blocking wrappers over libsignon-qt's asynchronous Identity API. Each public function makes an
 * Identity object, then ask() connects the expected answer signal and the error signal to a local
 * QEventLoop, sends the request and spins until an answer, an error or the 10-second timeout. A
 * per-call lambda copies the answer into a local result, and failures are reported through the
 * optional errorString pointer.
 */
#include "signonidentities.h"

#include <SignOn/Identity>
#include <SignOn/IdentityInfo>

#include <QEventLoop>
#include <QScopedPointer>
#include <QTimer>

#include <functional>

namespace {

const int AnswerTimeoutMs = 10000;

void setError(QString *errorString, const QString &text)
{
    // A null errorString means the caller does not want the message; every public function accepts
    // one.
    if (errorString)
        *errorString = text;
}

QString describe(const SignOn::Error &error)
{
    return QStringLiteral("signond error %1: %2").arg(error.type()).arg(error.message());
}

/*
 * Sends \a request to the daemon through \a identity and waits (at most
 * AnswerTimeoutMs) for \a answer, which \a onAnswer handles, or for the
 * identity's error. False with \a errorString set when no answer came.
 */
template <typename Answer, typename Handler>
bool ask(SignOn::Identity *identity, Answer answer, Handler onAnswer, const char *request,
         const std::function<void()> &send, QString *errorString)
{
    QEventLoop loop;
    QTimer timeout;
    bool answered = false;
    QString failure = QStringLiteral("signond did not answer ") + QLatin1String(request);
    // Both handlers hang on the same signal and Qt runs them in connection order. So onAnswer has
    // stored its result before answered is set and the loop quits.
    QObject::connect(identity, answer, &loop, onAnswer);
    QObject::connect(identity, answer, &loop, [&] {
        answered = true;
        loop.quit();
    });
    // An error quits the loop with answered still false, and the daemon's message replaces the
    // default "did not answer" text.
    QObject::connect(identity, &SignOn::Identity::error, &loop, [&](const SignOn::Error &error) {
        failure = describe(error);
        loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.setSingleShot(true);
    timeout.start(AnswerTimeoutMs);
    send();
    loop.exec();
    if (!answered)
        setError(errorString, failure);
    return answered;
}

}

quint32 SignOnIdentities::storeIdentity(const QMap<QString, QStringList> &methods,
                                        const QString &userName, const QString &secret,
                                        QString *errorString)
{
    SignOn::IdentityInfo info(QStringLiteral("social test"), userName, methods);
    if (!secret.isEmpty())
        info.setSecret(secret);
    info.setAccessControlList(QStringList{QStringLiteral("*")});

    QScopedPointer<SignOn::Identity> identity(SignOn::Identity::newIdentity(info));
    if (!identity) {
        setError(errorString, QStringLiteral("cannot create an identity"));
        return 0;
    }
    quint32 id = 0;
    // An answer carrying id 0 is treated as a failure with its own message. The caller sees 0 just
    // as for any other failure.
    if (ask(identity.data(), &SignOn::Identity::credentialsStored, [&](quint32 storedId) { id = storedId; },
            "storeCredentials", [&] { identity->storeCredentials(); }, errorString)
        && id == 0)
        setError(errorString, QStringLiteral("no id stored"));
    return id;
}

QMap<QString, QStringList> SignOnIdentities::identityMethods(quint32 id, QString *errorString)
{
    QMap<QString, QStringList> methods;
    QScopedPointer<SignOn::Identity> identity(SignOn::Identity::existingIdentity(id));
    if (!identity) {
        setError(errorString, QStringLiteral("no identity %1").arg(id));
        return methods;
    }
    ask(identity.data(), &SignOn::Identity::info,
        [&](const SignOn::IdentityInfo &info) {
            for (const QString &method : info.methods())
                methods.insert(method, info.mechanisms(method));
        },
        "queryInfo", [&] { identity->queryInfo(); }, errorString);
    return methods;
}

bool SignOnIdentities::removeIdentity(quint32 id, QString *errorString)
{
    QScopedPointer<SignOn::Identity> identity(SignOn::Identity::existingIdentity(id));
    if (!identity) {
        setError(errorString, QStringLiteral("no identity %1").arg(id));
        return false;
    }
    // The removed signal carries no data, so the handler does nothing; success means only that the
    // signal arrived in time.
    return ask(identity.data(), &SignOn::Identity::removed, [] {}, "remove", [&] { identity->remove(); },
               errorString);
}
