/*
 * Makes blocking signond requests for tests. Each function creates a SignOn::Identity and connects
 * its result and error signals to a local QEventLoop. It then issues the request and runs the loop
 * through waitForAnswer, which quits after AnswerTimeoutMs if neither signal comes. Results pass
 * back through locals captured by reference and are read once the loop returns. Error text is
 * written only when the caller passes an errorString.
 */
#include "signonidentities.h"

#include <SignOn/Identity>
#include <SignOn/IdentityInfo>

#include <QEventLoop>
#include <QScopedPointer>
#include <QTimer>

namespace {

// Each request waits at most 10 s.
const int AnswerTimeoutMs = 10000;

// Runs \a loop until something quits it; false if the daemon did not answer in time.
bool waitForAnswer(QEventLoop &loop)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    // If an answer quits the loop first, timedOut stays false; only the timer sets it.
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timeout.start(AnswerTimeoutMs);
    loop.exec();
    return !timedOut;
}

void setError(QString *errorString, const QString &text)
{
    // A null errorString means the caller does not want the text.
    if (errorString)
        *errorString = text;
}

QString describe(const SignOn::Error &error)
{
    // Gives the error type as a number followed by the message.
    return QStringLiteral("signond error %1: %2").arg(error.type()).arg(error.message());
}

}

quint32 SignOnIdentities::storeIdentity(const QMap<QString, QStringList> &methods,
                                        const QString &userName, const QString &secret,
                                        QString *errorString)
{
    SignOn::IdentityInfo info(QStringLiteral("social test"), userName, methods);
    // An empty secret leaves the identity without one.
    if (!secret.isEmpty())
        info.setSecret(secret);
    // The access control list "*" is stored with the identity.
    info.setAccessControlList(QStringList{QStringLiteral("*")});

    // 0 is the failure value throughout, since the error path never sets id.
    QScopedPointer<SignOn::Identity> identity(SignOn::Identity::newIdentity(info));
    if (!identity) {
        setError(errorString, QStringLiteral("cannot create an identity"));
        return 0;
    }
    QEventLoop loop;
    quint32 id = 0;
    QString failure;
    QObject::connect(identity.data(), &SignOn::Identity::credentialsStored, &loop,
                     [&](quint32 storedId) {
                         id = storedId;
                         loop.quit();
                     });
    QObject::connect(identity.data(), &SignOn::Identity::error, &loop,
                     [&](const SignOn::Error &error) {
                         failure = describe(error);
                         loop.quit();
                     });
    identity->storeCredentials();
    // A timeout replaces any earlier failure text.
    if (!waitForAnswer(loop))
        failure = QStringLiteral("signond did not answer storeCredentials");
    // The failure is reported only when no id came back. If the loop quit without an error text,
    // "no id stored" is given instead.
    if (id == 0)
        setError(errorString, failure.isEmpty() ? QStringLiteral("no id stored") : failure);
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
    QEventLoop loop;
    QString failure;
    bool answered = false;
    QObject::connect(identity.data(), &SignOn::Identity::info, &loop,
                     [&](const SignOn::IdentityInfo &info) {
                         // Each method maps to its list of mechanisms, as the identity info
                         // reports them.
                         for (const QString &method : info.methods())
                             methods.insert(method, info.mechanisms(method));
                         answered = true;
                         loop.quit();
                     });
    QObject::connect(identity.data(), &SignOn::Identity::error, &loop,
                     [&](const SignOn::Error &error) {
                         failure = describe(error);
                         loop.quit();
                     });
    identity->queryInfo();
    if (!waitForAnswer(loop))
        failure = QStringLiteral("signond did not answer queryInfo");
    // On failure the map is empty, but an identity with no methods also gives an empty map, with
    // no error text.
    if (!answered)
        setError(errorString, failure);
    return methods;
}

bool SignOnIdentities::removeIdentity(quint32 id, QString *errorString)
{
    QScopedPointer<SignOn::Identity> identity(SignOn::Identity::existingIdentity(id));
    if (!identity) {
        setError(errorString, QStringLiteral("no identity %1").arg(id));
        return false;
    }
    QEventLoop loop;
    QString failure;
    bool removed = false;
    QObject::connect(identity.data(), &SignOn::Identity::removed, &loop, [&] {
        removed = true;
        loop.quit();
    });
    QObject::connect(identity.data(), &SignOn::Identity::error, &loop,
                     [&](const SignOn::Error &error) {
                         failure = describe(error);
                         loop.quit();
                     });
    identity->remove();
    // A timeout leaves removed false, so false comes back with the timeout text.
    if (!waitForAnswer(loop))
        failure = QStringLiteral("signond did not answer remove");
    if (!removed)
        setError(errorString, failure);
    return removed;
}
