#ifndef SIGNINRUN_H
#define SIGNINRUN_H

#include <SignOn/AuthSession>
#include <SignOn/Identity>

#include <QDBusServiceWatcher>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>

/*!
 * One sign-in through the sign-on daemon, from the first call to its outcome,
 * as both integration libraries run it: the stored identity and the session
 * opened on it, the bound on how long it may take, and the rule that a sign-in
 * has exactly one outcome.
 *
 * The session's and the identity's answers pass through the run to the
 * owner's slots (named in a Receiver), the first one only and only while the
 * sign-in runs: release() cuts them off before the owner reports, so an answer
 * the daemon still sends afterwards reaches nobody. A sign-in the daemon
 * leaves unanswered is cancelled at the deadline and ends in timedOut(), again
 * without a second report from the cancel.
 *
 * A daemon the bus cannot start, or one that goes away mid-sign-in, ends the
 * sign-in as soon as the bus says so, with an error of type
 * InternalCommunication naming the cause, rather than at the deadline.
 *
 * The daemon answers every request at once (an identity's information, a
 * session's start), whatever the sign-in then waits for. A
 * sign-in begun as the daemon dies and another takes its place can have its
 * request lost inside libsignon-qt, with nothing on the bus to tell: a
 * sign-in without a first answer within FirstAnswerMs is asked again once,
 * on a fresh identity, and then ends with such an error. (A request the
 * daemon queues behind another sign-in of the same identity that takes
 * longer is asked again too.)
 */
class SignInRun : public QObject
{
    Q_OBJECT

public:
    //! The owner's slots, as normalised signatures without SLOT()'s prefix.
    struct Receiver
    {
        //! Takes SignOn::SessionData: "onResponse(SignOn::SessionData)".
        const char *response;
        //! Takes SignOn::Error: "onError(SignOn::Error)".
        const char *error;
    };

    /*!
     * A run for \a owner. The environment variable \a timeoutVariable, when set
     * to a positive number of milliseconds, replaces the default bound of five
     * minutes (generous: with user interaction it includes the user typing).
     */
    SignInRun(const char *timeoutVariable, QObject *owner, const Receiver &receiver);
    //! Ends a running sign-in without a report.
    ~SignInRun() override;

    //! How long the daemon may take to give a sign-in its first answer.
    static constexpr int FirstAnswerMs = 3000;

    //! True from start() to the outcome: a second sign-in joins this one.
    bool isRunning() const;
    /*!
     * The deadline begins, and the bus is asked for the daemon. \a askAgain
     * makes the sign-in's first request again, on the identity it loads anew,
     * should the daemon not answer the first time.
     */
    void start(const std::function<void()> &askAgain = nullptr);

    //! The identity held, or null.
    SignOn::Identity *identity() const;
    /*!
     * The identity held, else the stored identity \a credentialsId, held from
     * now on, its errors going to the owner's error slot; null if none loads.
     */
    SignOn::Identity *loadIdentity(quint32 credentialsId);
    /*!
     * Opens a session of \a method on the identity and sends it \a parameters
     * for \a mechanism. False when the identity gives no session: the identity
     * is then released and the run is over.
     */
    bool process(const QString &method, const QVariantMap &parameters, const QString &mechanism);

    //! The sign-in has its outcome; the identity stays held for the next one.
    void finish();
    //! The sign-in has its outcome: the session is ended and the identity released.
    void release();

Q_SIGNALS:
    //! The deadline passed: the session was cancelled and the identity released.
    void timedOut();

private:
    void onDeadline();
    void acknowledge();
    void onFirstAnswerMissing();
    void dropIdentity();
    void onResponse(const SignOn::SessionData &data);
    void onError(const SignOn::Error &error);
    void daemonGone(const char *reason);

    QObject *owner;
    QMetaMethod responseSlot;
    QMetaMethod errorSlot;
    SignOn::Identity *held = nullptr;
    QPointer<SignOn::AuthSession> session;
    QTimer deadline;
    QTimer firstAnswer;
    std::function<void()> askAgain;
    bool askedAgain = false;
    int bound;
    QDBusServiceWatcher daemon;
    //! Counts the sign-ins, so that a bus reply meant for an earlier one is dropped.
    quint64 attempt = 0;
    //! The bus answered that the daemon runs, after the start of this sign-in.
    bool daemonSeen = false;
    //! An error of the daemon waits for the bus to say whether the daemon is still there.
    bool errorHeld = false;
};

#endif
