// The Twitter account adapter signing in end to end: the real sign-on daemon
// and Debian's OAuth plugin run a complete OAuth 1.0a exchange with the
// loopback provider, which verifies every signature.
#include "signinrig.h"
#include "socialtest.h"
#include "twaccountmeego.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Signs a Twitter account in through its adapter against the rig's provider and checks the tokens,
// the user fields and the stored social uid.
class TestTwAccountSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signsInThroughTheProvider()
    {
        SignInRig rig(Sandbox::instance());
        // The screen name and user id given here must come back in the adapter's login response.
        QVERIFY2(rig.start({"--screen-name", "rig_tweeter", "--user-id", "5150"}), qPrintable(rig.errorString()));
        const quint32 id = AgTool::createAccount(QStringLiteral("twitter"), QStringLiteral("tw"));
        const quint32 identity = SignInRig::storeTwitterIdentity();
        QVERIFY(identity);
        // Links the account to the stored identity through its CredentialsId setting.
        AgTool::setValue(id, QStringLiteral("uint:CredentialsId"), QString::number(identity));

        TwMeego::TwAccountMeego adapter;
        QStringList response;
        // Keeps the first four arguments of the response: token, secret, user id and name.
        connect(&adapter, &TwPlatform::TwPlatformAccount::loginResponse, this,
                [&](const QString &token, const QString &secret, const QString &userId, const QString &name,
                    const QString &, const QString &) { response = QStringList{token, secret, userId, name}; });
        QList<int> errors;
        connect(&adapter, &TwPlatform::TwPlatformAccount::loginError, this,
                [&](TwLoginError::TwLoginError type, const QString &) { errors << int(type); });
        adapter.login(false, false);
        // Waits up to 20 s for either signal; errors must stay empty.
        QVERIFY(QTest::qWaitFor([&] { return !response.isEmpty() || !errors.isEmpty(); }, 20000));
        QCOMPARE(errors, QList<int>());

        // The tokens are the ones the provider issued, for signed requests it verified.
        QFile log(rig.providerLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QJsonObject access;
        int verified = 0;
        // Blank lines parse to empty objects, which add nothing to the count and match no path.
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            // The test expects exactly two entries marked verified by the end of the sign-in.
            verified += entry.value("verified").toBool();
            // The last access-token entry's reply holds the issued token and secret.
            if (entry.value("path").toString() == "/oauth/access_token")
                access = entry.value("reply").toObject();
        }
        QCOMPARE(verified, 2);
        QCOMPARE(response, QStringList({access.value("oauth_token").toString(),
                                        access.value("oauth_token_secret").toString(), "5150", "rig_tweeter"}));
        // Guards against both sides being empty, which would let the comparison above pass without
        // any token.
        QVERIFY(!response.first().isEmpty());

        // The account's service setting must hold the social uid built from the screen name.
        QVERIFY(AgTool::run({"get-service", QString::number(id), "twitter-microblog", "string:social-uid"})
                    .contains("social-uid = twitter:rig_tweeter"));
        QCOMPARE(adapter.accountName(), QStringLiteral("rig_tweeter"));
    }
};

SOCIAL_TEST_MAIN(TestTwAccountSignIn)

#include "tst_twaccountsignin.moc"
