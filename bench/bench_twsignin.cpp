// Cost of a Twitter sign-in through the account adapter against the bare
// libsignon-qt and libaccounts-qt calls that do the same work, measured side by
// side in one run against the real signond of a private Sandbox, whose "oauth2"
// plugin is the sign-on double answering at once.
//
// --profile=ours|bare runs only one side's sign-ins (--rounds of them), for
// callgrind collecting only the timed side:
//   valgrind --tool=callgrind --toggle-collect='*oursSignIn(*OursSide&)'
//            --toggle-collect='*bareSignIn(*BareSide&)' bench_twsignin --profile=ours
// Keep the patterns that exact: '*bareSignIn*' also matches the lambdas inside
// bareSignIn, and entering one would toggle collection off. callgrind sees
// this process only: the time signond and its plugin process take is not in
// its counts.
//
// One round on either side, from the call to the outcome:
//   Identity::existingIdentity(the account's CredentialsId)
//   queryInfo() -> info(), the identity offers "oauth2"
//   createSession("oauth2"), process(session data, "HMAC-SHA1") -> response()
//   destroySession(), the identity disconnected and deleted
//   setDisplayName(screen name), "social-uid" on every "social" service, sync()
// Ours is login(false, true) until loginResponse. The adapter is made once and
// signs in again and again, as an applet does; the bare side keeps only what
// the adapter keeps between sign-ins (its Manager and Account).

#include "bench.h"
#include "sandbox.h"
#include "signondouble.h"
#include "signonidentities.h"
#include "timing.h"
#include "twaccountmeego.h"

#include <Accounts/Account>
#include <Accounts/Manager>
#include <Accounts/Service>
#include <SignOn/AuthSession>
#include <SignOn/Error>
#include <SignOn/Identity>
#include <SignOn/IdentityInfo>
#include <SignOn/SessionData>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char About[] =
    "Twitter sign-in: the adapter (TwMeego::TwAccountMeego::login) vs bare libsignon-qt + libaccounts-qt\n"
    "calls doing the same work, against the real signond of a private sandbox whose oauth2 plugin is\n"
    "the double answering at once.";

const QString ServiceType = QStringLiteral("social");
const QString TwitterProvider = QStringLiteral("twitter");
const QString TwitterService = QStringLiteral("twitter-microblog");
const QString OAuthMethod = QStringLiteral("oauth2");
const QString Mechanism = QStringLiteral("HMAC-SHA1");
const QString SocialUidKey = QStringLiteral("social-uid");
const QString InitialName = QStringLiteral("tw");

// What the plugin double answers every process() with.
const QVariantMap GoodReply = {{QStringLiteral("AccessToken"), QStringLiteral("access-7f3a")},
                               {QStringLiteral("TokenSecret"), QStringLiteral("secret-91bc")},
                               {QStringLiteral("UserId"), QStringLiteral("4242")},
                               {QStringLiteral("ScreenName"), QStringLiteral("ann_example")}};

// The session data the adapter sends for login(false, true) with its default
// endpoints: the bare side sends the same, built afresh for every sign-in.
QVariantMap sessionParameters()
{
    const QString base = QStringLiteral("https://api.twitter.com");
    QVariantMap parameters;
    parameters.insert(QStringLiteral("UiPolicy"), 2);
    parameters.insert(QStringLiteral("RenewToken"), false);
    parameters.insert(QStringLiteral("RequestEndpoint"), base + QStringLiteral("/oauth/request_token"));
    parameters.insert(QStringLiteral("TokenEndpoint"), base + QStringLiteral("/oauth/access_token"));
    parameters.insert(QStringLiteral("Callback"), QStringLiteral("http://chirpdesk.brask.com/"));
    parameters.insert(QStringLiteral("DisplayCallback"), false);
    parameters.insert(QStringLiteral("ConsumerKey"), QStringLiteral("Qm7pLk2VxR9sTd4WnBcZa"));
    parameters.insert(QStringLiteral("ConsumerSecret"),
                      QStringLiteral("a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r"));
    parameters.insert(QStringLiteral("AuthorizationEndpoint"), base + QStringLiteral("/oauth/authorize"));
    return parameters;
}

using Clock = Timing::Clock;

// What one sign-in ended with, on either side.
struct Outcome
{
    bool finished = false;
    QString failure; // empty on success
    QString token, secret, userId, screenName;

    bool ok() const { return finished && failure.isEmpty(); }
};

QString describe(const SignOn::Error &error)
{
    return QStringLiteral("signond error %1: %2").arg(error.type()).arg(error.message());
}

// Runs \a loop until the sign-in finished; gives up after 10 s. Both sides
// wait through this, guard timer included.
void waitFor(QEventLoop &loop, Outcome &outcome)
{
    if (outcome.finished)
        return;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        outcome.finished = true;
        outcome.failure = QStringLiteral("no answer within 10 s");
        loop.quit();
    });
    guard.start(10000);
    loop.exec();
}

// The identity, its session and the account objects are released with
// deleteLater(); both sides pay for that inside their timing.
void deleteReleased()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------
// Our side

struct OursSide
{
    TwMeego::TwAccountMeego adapter;
    QEventLoop *loop = nullptr;
    Outcome outcome;

    OursSide()
    {
        QObject::connect(&adapter, &TwPlatform::TwPlatformAccount::loginResponse, &adapter,
                         [this](const QString &token, const QString &secret, const QString &userId,
                                const QString &screenName, const QString &, const QString &) {
                             outcome.token = token;
                             outcome.secret = secret;
                             outcome.userId = userId;
                             outcome.screenName = screenName;
                             finish();
                         });
        QObject::connect(&adapter, &TwPlatform::TwPlatformAccount::loginError, &adapter,
                         [this](TwLoginError::TwLoginError type, const QString &text) {
                             outcome.failure = QStringLiteral("loginError %1: %2").arg(int(type)).arg(text);
                             finish();
                         });
    }

    void finish()
    {
        outcome.finished = true;
        if (loop)
            loop->quit();
    }
};

Q_NEVER_INLINE void oursSignIn(OursSide &side)
{
    QEventLoop loop;
    side.outcome = Outcome();
    side.loop = &loop;
    side.adapter.login(false, true);
    waitFor(loop, side.outcome);
    side.loop = nullptr;
    deleteReleased();
}

// ---------------------------------------------------------------------------
// The bare side

struct BareSide
{
    std::unique_ptr<Accounts::Manager> manager;
    Accounts::Account *account = nullptr;
    Outcome outcome;
    // Where the last sign-in spent its time (ns): existingIdentity + queryInfo
    // until info; createSession + process until response; the rest (release,
    // account writes, deleting).
    double infoNs = 0, processNs = 0, writesNs = 0;

    explicit BareSide(Accounts::AccountId id)
        : manager(new Accounts::Manager(ServiceType)), account(manager->account(id))
    {
    }
};

Q_NEVER_INLINE void bareSignIn(BareSide &side)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point infoAt = start, responseAt = start;
    Outcome &outcome = side.outcome;
    outcome = Outcome();

    SignOn::Identity *identity = SignOn::Identity::existingIdentity(side.account->credentialsId());
    if (!identity) {
        outcome.finished = true;
        outcome.failure = QStringLiteral("existingIdentity failed");
        return;
    }
    QEventLoop loop;
    QPointer<SignOn::AuthSession> session;
    auto release = [&] {
        if (session)
            identity->destroySession(session);
        session = nullptr;
        identity->disconnect();
        identity->deleteLater();
    };
    auto fail = [&](const QString &failure) {
        release();
        outcome.finished = true;
        outcome.failure = failure;
        loop.quit();
    };

    QObject::connect(identity, &SignOn::Identity::error, &loop,
                     [&](const SignOn::Error &error) { fail(describe(error)); });
    QObject::connect(identity, &SignOn::Identity::info, &loop, [&](const SignOn::IdentityInfo &info) {
        infoAt = Clock::now();
        if (!info.methods().contains(OAuthMethod)) {
            fail(QStringLiteral("the identity offers no oauth2"));
            return;
        }
        session = identity->createSession(OAuthMethod);
        if (!session) {
            fail(QStringLiteral("null session"));
            return;
        }
        QObject::connect(session, &SignOn::AuthSession::error, &loop,
                         [&](const SignOn::Error &error) { fail(describe(error)); });
        QObject::connect(session, &SignOn::AuthSession::response, &loop,
                         [&](const SignOn::SessionData &data) {
            responseAt = Clock::now();
            const QVariantMap reply = data.toMap();
            release();
            outcome.token = reply.value(QStringLiteral("AccessToken")).toString();
            outcome.secret = reply.value(QStringLiteral("TokenSecret")).toString();
            outcome.userId = reply.value(QStringLiteral("UserId")).toString();
            outcome.screenName = reply.value(QStringLiteral("ScreenName")).toString();
            outcome.finished = true;
            loop.quit();
            if (outcome.token.isEmpty() || outcome.secret.isEmpty()) {
                outcome.failure = QStringLiteral("no token");
                return;
            }
            Accounts::Account *account = side.account;
            account->setDisplayName(outcome.screenName);
            const QString socialUid = QStringLiteral("%1:%2").arg(TwitterProvider, outcome.screenName);
            const Accounts::ServiceList services = account->services(ServiceType);
            for (const Accounts::Service &service : services) {
                account->selectService(service);
                account->setValue(SocialUidKey, socialUid);
            }
            account->sync();
            account->selectService();
        });
        session->process(SignOn::SessionData(sessionParameters()), Mechanism);
    });
    identity->queryInfo();
    waitFor(loop, outcome);
    deleteReleased();

    side.infoNs = std::chrono::duration<double, std::nano>(infoAt - start).count();
    side.processNs = std::chrono::duration<double, std::nano>(responseAt - infoAt).count();
    side.writesNs = Timing::nsSince(responseAt);
}

// ---------------------------------------------------------------------------
// Setup and checks

// A Twitter account, enabled with its service, whose credentials are \a credentialsId.
Accounts::AccountId createAccount(quint32 credentialsId)
{
    Accounts::Manager manager;
    // Typed account lists join on the Services table, filled by this.
    manager.serviceList();
    Accounts::Account *account = manager.createAccount(TwitterProvider);
    account->setDisplayName(InitialName);
    account->setEnabled(true);
    account->setCredentialsId(credentialsId);
    account->selectService(manager.service(TwitterService));
    account->setEnabled(true);
    account->selectService();
    const bool stored = account->syncAndBlock();
    const Accounts::AccountId id = stored ? account->id() : 0;
    delete account;
    return id;
}

// Undoes what a sign-in records, so that the next one can be checked.
void resetAccount(Accounts::AccountId id)
{
    Accounts::Manager manager;
    Accounts::Account *account = manager.account(id);
    account->setDisplayName(InitialName);
    account->selectService(manager.service(TwitterService));
    account->remove(SocialUidKey);
    account->selectService();
    account->syncAndBlock();
    QCoreApplication::processEvents();
}

// What the store has for the account, read through a Manager of its own.
QString recorded(Accounts::AccountId id)
{
    Accounts::Manager manager;
    Accounts::Account *account = manager.account(id);
    if (!account)
        return QString();
    const QString name = account->displayName();
    account->selectService(manager.service(TwitterService));
    return name + QLatin1Char(' ') + account->value(SocialUidKey).toString();
}

// What a sign-in answered and left in the store, on one line.
QString result(const Outcome &outcome, Accounts::AccountId id)
{
    if (!outcome.ok())
        return outcome.failure;
    return QStringList{outcome.token, outcome.secret, outcome.userId, outcome.screenName, recorded(id)}.join(
        QLatin1Char(' '));
}

// One sign-in of each side, each checked on its own: both must answer what
// the plugin replied, record the same, and hand the plugin the same session
// data.
void checkSameWork(OursSide &ours, BareSide &bare, Accounts::AccountId id)
{
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);

    resetAccount(id);
    oursSignIn(ours);
    QCoreApplication::processEvents();
    const QString oursResult = result(ours.outcome, id);
    // The identity of a finished sign-in is gone, not piling up on the adapter.
    Bench::check(ours.adapter.findChildren<SignOn::Identity *>().isEmpty(),
                 QStringLiteral("the adapter still holds an identity after signing in"));

    resetAccount(id);
    bareSignIn(bare);
    QCoreApplication::processEvents();
    Bench::checkSame(QStringLiteral("a sign-in's answer and record"), oursResult, result(bare.outcome, id));
    const QString expected = QStringList{GoodReply.value(QStringLiteral("AccessToken")).toString(),
                                         GoodReply.value(QStringLiteral("TokenSecret")).toString(),
                                         GoodReply.value(QStringLiteral("UserId")).toString(),
                                         GoodReply.value(QStringLiteral("ScreenName")).toString(),
                                         QStringLiteral("ann_example twitter:ann_example")}
                                 .join(QLatin1Char(' '));
    Bench::checkSame(QStringLiteral("a sign-in against what the plugin replied"), oursResult, expected);

    const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
    Bench::check(calls.size() == 2, QStringLiteral("the plugin got %1 calls for two sign-ins").arg(calls.size()));
    Bench::checkSame(QStringLiteral("the mechanism handed to the plugin"), calls[0].mechanism, calls[1].mechanism);
    Bench::check(calls[0].sessionData == calls[1].sessionData,
                 QStringLiteral("the sides hand the plugin different session data"));
    std::printf("checked: both sides get the same answer, record the same name and social-uid,\n"
                "and hand the plugin the same %d session data keys with mechanism %s\n\n",
                int(calls[0].sessionData.size()), qPrintable(calls[0].mechanism));
    // Keeps the plugin's record small for the timed rounds.
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);
}

void run(Bench &bench)
{
    Bench::check(bench.sandbox().enableSignOn(SignOnDouble::pluginDir()),
                 QStringLiteral("sandbox: ") + bench.sandbox().errorString());
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);
    QString error;
    const quint32 identityId =
        SignOnIdentities::storeIdentity({{OAuthMethod, {Mechanism}}}, QStringLiteral("social-test"),
                                        QString(), &error);
    Bench::check(identityId, QStringLiteral("cannot store the identity: ") + error);
    const Accounts::AccountId accountId = createAccount(identityId);
    Bench::check(accountId, QStringLiteral("cannot store the account"));

    OursSide ours;
    BareSide bare(accountId);
    Bench::check(ours.adapter.hasValidAccount() && bare.account,
                 QStringLiteral("the adapter or the bare Manager does not see the account"));

    std::printf("A round on either side: existingIdentity, queryInfo -> info, createSession(\"oauth2\"),\n"
                "process(session data, \"HMAC-SHA1\") -> response, destroySession, identity deleted,\n"
                "then the account writes a sign-in makes: display name + social-uid per \"social\"\n"
                "service + sync. The bare side makes those writes too, on its own Manager/Account.\n"
                "Ours: one adapter, login(false, true) until loginResponse.\n\n");
    checkSameWork(ours, bare, accountId);
    std::fflush(stdout);

    // Both sides pay the release of the identity and session inside their
    // timing; notifications the store and the daemon queued for this process
    // are delivered between rounds, untimed. The first process() starts
    // signond's plugin process: a few warm-up sign-ins per side come first.
    const int warmup = 5, rounds = bench.rounds(600, 100);
    PairedSamples wall, cpu;
    double oursCpu = 0, bareCpu = 0;
    std::vector<double> bareInfo, bareProcess, bareWrites;
    int failures = 0;
    const auto timedSide = [&failures](const std::function<bool()> &signIn, double &cpuNs) {
        return [&failures, signIn, &cpuNs] {
            const double cpuStart = Timing::processCpuNs();
            const Timing::Clock::time_point start = Timing::Clock::now();
            failures += !signIn();
            const double ns = Timing::nsSince(start);
            cpuNs = Timing::processCpuNs() - cpuStart;
            return ns;
        };
    };
    wall.measure(
        warmup, rounds,
        timedSide([&] { oursSignIn(ours); return ours.outcome.ok(); }, oursCpu),
        timedSide([&] { bareSignIn(bare); return bare.outcome.ok(); }, bareCpu),
        [&](bool kept) {
            if (kept) {
                cpu.add(oursCpu, bareCpu);
                bareInfo.push_back(bare.infoNs);
                bareProcess.push_back(bare.processNs);
                bareWrites.push_back(bare.writesNs);
            }
            QCoreApplication::processEvents();
        });
    Bench::check(!failures, QStringLiteral("%1 sign-ins failed during the rounds").arg(failures));
    if (bench.profiling())
        return;

    std::printf("Sign-in round trip, %d rounds after %d warm-up sign-ins per side\n", rounds, warmup);
    std::printf("%10s %11s %11s %10s %20s\n", "", "ours (ms)", "bare (ms)", "ours/bare", "paired (p10-p90)");
    std::printf("%10s %11.3f %11.3f %9.3fx %20s\n", "wall", wall.oursMedian() / 1e6, wall.bareMedian() / 1e6,
                wall.ratio(), qPrintable(wall.pairedText()));
    std::printf("%10s %11.3f %11.3f %9.3fx %20s\n", "client CPU", cpu.oursMedian() / 1e6, cpu.bareMedian() / 1e6,
                cpu.ratio(), qPrintable(cpu.pairedText()));
    std::printf("%10s %5.2f-%-5.2f %5.2f-%-5.2f   (wall, 25th-75th percentile)\n", "spread",
                wall.oursQuantile(0.25) / 1e6, wall.oursQuantile(0.75) / 1e6, wall.bareQuantile(0.25) / 1e6,
                wall.bareQuantile(0.75) / 1e6);
    std::printf("  (client CPU: this process, all threads; the rest of the wall time is signond,\n"
                "  its plugin process and the buses)\n");
    std::printf("\nWhere a bare sign-in spends its wall time (medians, ms):\n"
                "  existingIdentity + queryInfo -> info         %7.3f\n"
                "  createSession + process -> response          %7.3f\n"
                "  release + account writes + sync + deleting   %7.3f\n\n",
                Timing::median(bareInfo) / 1e6, Timing::median(bareProcess) / 1e6, Timing::median(bareWrites) / 1e6);
    bench.report(QStringLiteral("sign-in round trip"), Goal::atMost(1.10), wall);
}

} // namespace

BENCH_MAIN(About, Bench::Sandboxed, nullptr, run)
