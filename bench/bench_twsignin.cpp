// Cost of a Twitter sign-in through the account adapter against the bare
// libsignon-qt and libaccounts-qt calls that do the same work, measured side by
// side in one run against the real signond of a private Sandbox, whose "oauth2"
// plugin is the sign-on double answering at once.
//
//   bench_twsignin                  full run, prints medians and the ours/bare ratio
//   bench_twsignin --quick          fewer rounds (a smoke run; numbers are noisier)
//   bench_twsignin --profile=ours   only our sign-ins (warmed up first), 200 of them
//   bench_twsignin --profile=bare   only the bare sign-ins, same setup
//   --rounds=N                      rounds of a full run, or sign-ins of a profile run
//
// The profile modes are meant for callgrind, collecting only the timed side:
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

#include "quietlog.h"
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
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

bool checkOutcome(const char *side, const Outcome &outcome, Accounts::AccountId id)
{
    const QString expected = QStringLiteral("ann_example twitter:ann_example");
    const QString stored = recorded(id);
    if (outcome.ok() && outcome.token == GoodReply.value("AccessToken").toString()
        && outcome.secret == GoodReply.value("TokenSecret").toString()
        && outcome.userId == GoodReply.value("UserId").toString()
        && outcome.screenName == GoodReply.value("ScreenName").toString() && stored == expected)
        return true;
    std::fprintf(stderr, "%s sign-in: %s; the store has \"%s\", expected \"%s\"\n", side,
                 outcome.ok() ? "wrong answer" : qPrintable(outcome.failure), qPrintable(stored),
                 qPrintable(expected));
    return false;
}

// One sign-in of each side, each checked on its own: both must answer the
// same, record the same, and hand the plugin the same session data.
bool sameWork(OursSide &ours, BareSide &bare, Accounts::AccountId id)
{
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);

    resetAccount(id);
    oursSignIn(ours);
    QCoreApplication::processEvents();
    if (!checkOutcome("our", ours.outcome, id))
        return false;
    // The identity of a finished sign-in is gone, not piling up on the adapter.
    if (!ours.adapter.findChildren<SignOn::Identity *>().isEmpty()) {
        std::fprintf(stderr, "the adapter still holds an identity after signing in\n");
        return false;
    }

    resetAccount(id);
    bareSignIn(bare);
    QCoreApplication::processEvents();
    if (!checkOutcome("bare", bare.outcome, id))
        return false;

    const QList<SignOnDouble::Call> calls = SignOnDouble::calls();
    if (calls.size() != 2 || calls[0].mechanism != calls[1].mechanism
        || calls[0].sessionData != calls[1].sessionData) {
        std::fprintf(stderr, "the plugin got %d calls, not the same from both sides\n",
                     int(calls.size()));
        return false;
    }
    std::printf("checked: both sides get the same answer, record the same name and social-uid,\n"
                "and hand the plugin the same %d session data keys with mechanism %s\n",
                int(calls[0].sessionData.size()), qPrintable(calls[0].mechanism));
    // Keeps the plugin's record small for the timed rounds.
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);
    return true;
}

struct Samples
{
    std::vector<double> ours, bare, ratios;        // wall ns, and ours/bare of the same round
    std::vector<double> oursCpu, bareCpu;          // CPU ns of this process
    std::vector<double> bareInfo, bareProcess, bareWrites;
};

int profile(OursSide &ours, BareSide &bare, bool profileOurs, int signIns)
{
    int failures = 0;
    for (int i = 0; i < signIns; ++i) {
        if (profileOurs) {
            oursSignIn(ours);
            failures += !ours.outcome.ok();
        } else {
            bareSignIn(bare);
            failures += !bare.outcome.ok();
        }
        QCoreApplication::processEvents();
    }
    std::printf("profiled %s: %d sign-ins, %d failed\n", profileOurs ? "ours" : "bare", signIns,
                failures);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    QuietLog::install();
    QCoreApplication app(argc, argv);

    bool quickRun = false;
    bool usage = false;
    QString profiled;
    int rounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quickRun = true;
        else if (!std::strncmp(argv[i], "--profile=", 10))
            profiled = QString::fromLatin1(argv[i] + 10);
        else if (!std::strncmp(argv[i], "--rounds=", 9))
            rounds = std::atoi(argv[i] + 9);
        else
            usage = true;
    }
    if (usage || rounds < 0
        || (!profiled.isEmpty() && profiled != QLatin1String("ours") && profiled != QLatin1String("bare"))) {
        std::fprintf(stderr, "usage: %s [--quick] [--profile=ours|bare] [--rounds=N]\n", argv[0]);
        return 2;
    }
    if (rounds == 0)
        rounds = !profiled.isEmpty() ? 200 : quickRun ? 100 : 600;

    if (!sandbox.enableSignOn(SignOnDouble::pluginDir())) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    SignOnDouble::reset();
    SignOnDouble::replyWith(GoodReply);
    QString error;
    const quint32 identityId =
        SignOnIdentities::storeIdentity({{OAuthMethod, {Mechanism}}}, QStringLiteral("social-test"),
                                        QString(), &error);
    if (!identityId) {
        std::fprintf(stderr, "cannot store the identity: %s\n", qPrintable(error));
        return 1;
    }
    const Accounts::AccountId accountId = createAccount(identityId);
    if (!accountId) {
        std::fprintf(stderr, "cannot store the account\n");
        return 1;
    }

    QuietLog::setQuiet(true);
    OursSide ours;
    BareSide bare(accountId);
    if (!ours.adapter.hasValidAccount() || !bare.account) {
        std::fprintf(stderr, "the adapter or the bare Manager does not see the account\n");
        return 1;
    }

    // Warm-up: the first process() starts signond's plugin process, the first
    // calls load the rest; both sides get a few sign-ins before any timing.
    const int warmup = 5;
    for (int i = 0; i < warmup; ++i) {
        oursSignIn(ours);
        bareSignIn(bare);
        QCoreApplication::processEvents();
        if (!ours.outcome.ok() || !bare.outcome.ok()) {
            std::fprintf(stderr, "warm-up sign-in failed: ours \"%s\", bare \"%s\"\n",
                         qPrintable(ours.outcome.failure), qPrintable(bare.outcome.failure));
            return 1;
        }
    }

    if (!profiled.isEmpty())
        return profile(ours, bare, profiled == QLatin1String("ours"), rounds);

    std::printf("Twitter sign-in: the adapter (TwMeego::TwAccountMeego::login) vs bare libsignon-qt\n"
                "+ libaccounts-qt calls doing the same work\n");
    std::printf("sandbox %s, %d CPUs, load average %s; the real signond, its oauth2 plugin the\n"
                "double answering at once\n",
                qPrintable(sandbox.rootPath()), QThread::idealThreadCount(), qPrintable(Timing::loadAverage()));
    std::printf(
        "A round on either side: existingIdentity, queryInfo -> info, createSession(\"oauth2\"),\n"
        "process(session data, \"HMAC-SHA1\") -> response, destroySession, identity deleted,\n"
        "then the account writes a sign-in makes: display name + social-uid per \"social\"\n"
        "service + sync. The bare side makes those writes too, on its own Manager/Account.\n"
        "Ours: one adapter, login(false, true) until loginResponse. Times are medians; ours and\n"
        "bare alternate in every round; ours/bare is the ratio of the medians, (paired) the\n"
        "median of the ratios of the rounds. Qt debug/info/warning messages are dropped by a\n"
        "message handler for the whole run: the adapter still builds its log lines.\n\n");
    if (!sameWork(ours, bare, accountId))
        return 1;
    std::fflush(stdout);

    Samples s;
    int failures = 0;
    auto timeOurs = [&] {
        const double cpu = Timing::processCpuNs();
        const Clock::time_point start = Clock::now();
        oursSignIn(ours);
        s.ours.push_back(Timing::nsSince(start));
        s.oursCpu.push_back(Timing::processCpuNs() - cpu);
        failures += !ours.outcome.ok();
    };
    auto timeBare = [&] {
        const double cpu = Timing::processCpuNs();
        const Clock::time_point start = Clock::now();
        bareSignIn(bare);
        s.bare.push_back(Timing::nsSince(start));
        s.bareCpu.push_back(Timing::processCpuNs() - cpu);
        s.bareInfo.push_back(bare.infoNs);
        s.bareProcess.push_back(bare.processNs);
        s.bareWrites.push_back(bare.writesNs);
        failures += !bare.outcome.ok();
    };
    // Ours first in even rounds, bare first in odd ones, so that drift and
    // warmth affect both the same way. Notifications the store and the daemon
    // queued for this process are delivered between rounds, untimed.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timeOurs();
            timeBare();
        } else {
            timeBare();
            timeOurs();
        }
        s.ratios.push_back(s.ours.back() / s.bare.back());
        QCoreApplication::processEvents();
    }
    if (failures) {
        std::fprintf(stderr, "%d sign-ins failed during the timed rounds\n", failures);
        return 1;
    }

    const double oursMs = Timing::median(s.ours) / 1e6, bareMs = Timing::median(s.bare) / 1e6;
    const double ratio = oursMs / bareMs;
    const double oursCpuMs = Timing::median(s.oursCpu) / 1e6;
    const double bareCpuMs = Timing::median(s.bareCpu) / 1e6;
    std::printf("\nSign-in round trip, %d rounds after %d warm-up sign-ins per side\n", rounds, warmup);
    std::printf("%10s %11s %11s %10s %9s\n", "", "ours (ms)", "bare (ms)", "ours/bare", "(paired)");
    const double pairedRatio = Timing::median(s.ratios);
    std::printf("%10s %11.3f %11.3f %9.3fx %8.3fx\n", "wall", oursMs, bareMs, ratio, pairedRatio);
    std::printf("%10s %11.3f %11.3f %9.3fx\n", "client CPU", oursCpuMs, bareCpuMs,
                oursCpuMs / bareCpuMs);
    std::printf("%10s %5.2f-%-5.2f %5.2f-%-5.2f   (wall, 25th-75th percentile)\n", "spread",
                Timing::quantile(s.ours, 0.25) / 1e6, Timing::quantile(s.ours, 0.75) / 1e6,
                Timing::quantile(s.bare, 0.25) / 1e6, Timing::quantile(s.bare, 0.75) / 1e6);
    std::printf("  (client CPU: this process, all threads; the rest of the wall time is signond,\n"
                "  its plugin process and the buses)\n");
    std::printf("\nWhere a bare sign-in spends its wall time (medians, ms):\n"
                "  existingIdentity + queryInfo -> info         %7.3f\n"
                "  createSession + process -> response          %7.3f\n"
                "  release + account writes + sync + deleting   %7.3f\n",
                Timing::median(s.bareInfo) / 1e6, Timing::median(s.bareProcess) / 1e6,
                Timing::median(s.bareWrites) / 1e6);

    const double target = 1.1;
    std::printf("\nTarget ours/bare <= %.2f: %.3fx %s; %lu log messages dropped; load average now %s\n",
                target, ratio, ratio <= target ? "ok" : "OVER", QuietLog::dropped(),
                qPrintable(Timing::loadAverage()));
    // Rounds of both sides run back to back, so the paired ratio shrugs off a
    // busy spell that the two medians may catch unevenly.
    if (std::abs(ratio / pairedRatio - 1) > 0.05)
        std::printf("The ratio of the medians and the paired ratio differ by more than 5%%: the machine\n"
                    "was busy during the run; run it again on a quiet one.\n");
    return 0;
}
