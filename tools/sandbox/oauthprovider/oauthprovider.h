#ifndef OAUTHPROVIDER_H
#define OAUTHPROVIDER_H

#include "httprequest.h"
#include "oauthsignature.h"
#include "requestlog.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class HttpConnection;

/*!
 * An OAuth 1.0a provider on 127.0.0.1 standing in for Twitter's: it issues a
 * request token, lets the "user" approve it at the authorization page (a
 * redirect to the client's callback with a verifier) and exchanges it for an
 * access token, checking every HMAC-SHA1 signature on the way. Each request
 * is recorded in the log with its OAuth parameters and the outcome, so tests
 * can assert on what reached the provider.
 */
class OAuthProvider : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QByteArray consumerKey = "Qm7pLk2VxR9sTd4WnBcZa";
        QByteArray consumerSecret = "a9KdPq3TzW7mXv2LcR8sNf5HbJ4yGe6UoQ1iEt0r";
        QByteArray userId = "783214";
        QByteArray screenName = "demo_user";
        //! Endpoint ("request", "authorize", "access") -> HTTP status it answers with instead.
        QMap<QString, int> failures;
        //! The user refuses at the authorization page.
        bool deny = false;
        //! How long a client may take to send its request.
        int connectionTimeoutMs = 10000;
    };

    explicit OAuthProvider(const Settings &settings, QObject *parent = nullptr);

    //! Listens on 127.0.0.1:\a port (0: any free port).
    bool listen(quint16 port, QString *error);
    bool openLog(const QString &fileName, QString *error);
    QUrl baseUrl() const;

private:
    struct Reply
    {
        Reply(int status = 200, const QByteArray &body = {},
              const QByteArray &contentType = QByteArrayLiteral("text/plain"))
            : status(status), body(body), contentType(contentType) {}
        int status;
        QByteArray body;
        QByteArray contentType;
        QMap<QByteArray, QByteArray> headers;
    };

    struct RequestToken
    {
        QByteArray secret;
        QByteArray callback;
        QByteArray verifier;
    };

    void acceptConnections();
    void handle(HttpConnection *connection, const HttpRequest &request);
    Reply requestToken(const HttpRequest &request, QJsonObject &entry);
    Reply authorize(const HttpRequest &request, QJsonObject &entry);
    Reply accessToken(const HttpRequest &request, QJsonObject &entry);
    /*!
     * Checks an OAuth-signed request and fills \a oauth with its oauth_*
     * parameters (header, query and form body); the error reply if it does not pass.
     */
    std::optional<Reply> checkSigned(const HttpRequest &request, QMap<QByteArray, QByteArray> &oauth,
                                     QJsonObject &entry);
    std::optional<Reply> forcedFailure(const QString &endpoint) const;
    static Reply error(int status, const QByteArray &message);
    static Reply form(const OAuthSignature::Parameters &values, QJsonObject &entry);
    static QByteArray randomToken(int length);

    Settings settings;
    QTcpServer server;
    RequestLog log;
    QHash<QByteArray, RequestToken> requestTokens;
    QSet<QByteArray> usedNonces;
};

#endif
