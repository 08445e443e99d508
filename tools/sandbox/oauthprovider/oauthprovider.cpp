/*
 * Serves the three-legged OAuth 1.0a flow over accepted HTTP connections. Each request is routed
 * by path and method to requestToken, authorize or accessToken, and the resulting Reply is logged
 * as one JSON entry and then written back. Request tokens stay in requestTokens from the first leg
 * until they are denied or exchanged, holding their secret, their callback and, once authorized, a
 * verifier. checkSigned verifies the consumer key, HMAC-SHA1 signature and nonce for the signed
 * legs, and keeps seen nonces in usedNonces for the life of the process. A forced failure from
 * Settings replaces a leg's answer only after that leg's own checks pass.
 */
#include "oauthprovider.h"

#include "httpconnection.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// A repeated name keeps its last value, since QJsonObject::insert replaces an existing key.
QJsonObject toJson(const OAuthSignature::Parameters &parameters)
{
    QJsonObject object;
    for (const auto &parameter : parameters)
        object.insert(QString::fromUtf8(parameter.first), QString::fromUtf8(parameter.second));
    return object;
}

// Returns the first value under the name, or empty when it is absent, so an empty value and a
// missing one look the same.
QByteArray valueOf(const OAuthSignature::Parameters &parameters, const QByteArray &name)
{
    for (const auto &parameter : parameters) {
        if (parameter.first == name)
            return parameter.second;
    }
    return {};
}

}

OAuthProvider::OAuthProvider(const Settings &settings, QObject *parent)
    : QObject(parent), settings(settings)
{
    connect(&server, &QTcpServer::newConnection, this, &OAuthProvider::acceptConnections);
}

bool OAuthProvider::listen(quint16 port, QString *error)
{
    // Loopback only: this provider accepts anyone who knows the consumer key.
    if (server.listen(QHostAddress::LocalHost, port))
        return true;
    *error = server.errorString();
    return false;
}

bool OAuthProvider::openLog(const QString &fileName, QString *error)
{
    if (log.open(fileName))
        return true;
    *error = log.errorString();
    return false;
}

QUrl OAuthProvider::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // serverPort() is the port actually bound, so after listen(0) the URL carries the port the
    // system chose.
    url.setPort(server.serverPort());
    return url;
}

void OAuthProvider::acceptConnections()
{
    // Drains every pending connection each time, since one newConnection signal may stand for
    // several.
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, settings.connectionTimeoutMs, this);
        // The lambda stops running once the connection deletes itself, because destroying a sender
        // disconnects its signals.
        connect(connection, &HttpConnection::requestReceived, this,
                [this, connection](const HttpRequest &request) { handle(connection, request); });
    }
}

void OAuthProvider::handle(HttpConnection *connection, const HttpRequest &request)
{
    QJsonObject entry{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                      {QStringLiteral("path"), QString::fromUtf8(request.path)}};
    // The path is checked before the method. An unknown path gets 404 whatever its method; a known
    // path with the wrong method gets 405 plus an Allow header naming the right one.
    const QHash<QByteArray, QByteArray> methods = {{"/oauth/request_token", "POST"},
                                                   {"/oauth/authorize", "GET"},
                                                   {"/oauth/access_token", "POST"}};
    Reply reply;
    if (!methods.contains(request.path)) {
        reply = error(404, "no such endpoint: " + request.path);
    } else if (request.method != methods.value(request.path)) {
        reply = error(405, request.path + " takes " + methods.value(request.path));
        reply.headers.insert("Allow", methods.value(request.path));
    } else if (request.path == "/oauth/request_token") {
        reply = requestToken(request, entry);
    } else if (request.path == "/oauth/authorize") {
        reply = authorize(request, entry);
    } else {
        reply = accessToken(request, entry);
    }
    // Every request is logged, routing failures included. For statuses of 400 and above, the
    // trimmed body becomes the error text, such as "unknown consumer key".
    entry.insert(QStringLiteral("status"), reply.status);
    if (reply.status >= 400)
        entry.insert(QStringLiteral("error"), QString::fromUtf8(reply.body).trimmed());
    log.write(entry);
    connection->respond(reply.status, reply.body, reply.contentType, reply.headers);
}

OAuthProvider::Reply OAuthProvider::requestToken(const HttpRequest &request, QJsonObject &entry)
{
    QMap<QByteArray, QByteArray> oauth;
    if (auto failure = checkSigned(request, oauth, entry))
        return *failure;
    // checkSigned does not require oauth_callback, so this leg checks for it. The value "oob" is
    // stored as is and handled on the authorization page.
    const QByteArray callback = oauth.value("oauth_callback");
    if (callback.isEmpty())
        return error(400, "oauth_callback is missing");
    if (auto failure = forcedFailure(QStringLiteral("request")))
        return *failure;
    const QByteArray token = randomToken(27);
    const QByteArray secret = randomToken(40);
    // The new token starts with an empty verifier, which accessToken treats as not yet authorized.
    requestTokens.insert(token, {secret, callback, {}});
    return form({{"oauth_token", token}, {"oauth_token_secret", secret},
                 {"oauth_callback_confirmed", "true"}}, entry);
}

OAuthProvider::Reply OAuthProvider::authorize(const HttpRequest &request, QJsonObject &entry)
{
    // Authorization is an unsigned browser step, so only the query is read. It is logged before
    // any check, so failures still show what arrived.
    const OAuthSignature::Parameters query = OAuthSignature::parseForm(request.query);
    entry.insert(QStringLiteral("params"), toJson(query));
    const QByteArray token = valueOf(query, "oauth_token");
    if (token.isEmpty())
        return error(400, "oauth_token is missing");
    if (!requestTokens.contains(token))
        return error(404, "unknown request token");
    if (auto failure = forcedFailure(QStringLiteral("authorize")))
        return *failure;

    // A reference into the hash, so the verifier assigned below is stored with the token.
    RequestToken &issued = requestTokens[token];
    if (issued.callback == "oob") {
        // Out-of-band: the user would type the verifier into the client.
        issued.verifier = randomToken(7);
        return {200, "oauth_verifier=" + issued.verifier + '\n'};
    }
    QUrl callback = QUrl::fromEncoded(issued.callback);
    QUrlQuery callbackQuery(callback);
    if (settings.deny) {
        // The denied token is removed, so a later access-token request with it fails in
        // checkSigned as unknown.
        requestTokens.remove(token);
        callbackQuery.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        issued.verifier = randomToken(32);
        callbackQuery.addQueryItem(QStringLiteral("oauth_token"), QString::fromLatin1(token));
        callbackQuery.addQueryItem(QStringLiteral("oauth_verifier"), QString::fromLatin1(issued.verifier));
    }
    callback.setQuery(callbackQuery);
    const QByteArray location = callback.toEncoded();
    entry.insert(QStringLiteral("location"), QString::fromUtf8(location));
    // The redirect also carries the target as a link in an HTML body, alongside the Location
    // header.
    Reply reply{302, "<html><body><a href=\"" + location + "\">continue</a></body></html>\n", "text/html"};
    reply.headers.insert("Location", location);
    return reply;
}

OAuthProvider::Reply OAuthProvider::accessToken(const HttpRequest &request, QJsonObject &entry)
{
    QMap<QByteArray, QByteArray> oauth;
    if (auto failure = checkSigned(request, oauth, entry))
        return *failure;
    const QByteArray token = oauth.value("oauth_token");
    if (token.isEmpty())
        return error(400, "oauth_token is missing");
    // checkSigned has already rejected unknown tokens. An empty verifier therefore means the
    // authorization page was not visited for this token.
    const RequestToken issued = requestTokens.value(token);
    if (issued.verifier.isEmpty())
        return error(401, "the request token was not authorized");
    if (oauth.value("oauth_verifier") != issued.verifier)
        return error(401, "oauth_verifier does not match the one issued");
    if (auto failure = forcedFailure(QStringLiteral("access")))
        return *failure;
    // A request token buys one access token.
    requestTokens.remove(token);
    // The access token is the user id, a dash and 40 random characters; with user id 42 it begins
    // "42-".
    return form({{"oauth_token", settings.userId + '-' + randomToken(40)},
                 {"oauth_token_secret", randomToken(45)},
                 {"user_id", settings.userId},
                 {"screen_name", settings.screenName}}, entry);
}

std::optional<OAuthProvider::Reply> OAuthProvider::checkSigned(const HttpRequest &request,
                                                               QMap<QByteArray, QByteArray> &oauth,
                                                               QJsonObject &entry)
{
    // Parameters are kept as a list, not a map, so every pair reaches the base string as sent,
    // duplicates included.
    OAuthSignature::Parameters all;
    // realm is not part of the signed parameters, so it is dropped here.
    for (const auto &parameter : OAuthSignature::parseAuthorization(request.headers.value("authorization"))) {
        if (parameter.first != "realm")
            all.append(parameter);
    }
    all += OAuthSignature::parseForm(request.query);
    // A body joins the signed parameters only when it is form-urlencoded; any other body is left
    // unsigned.
    if (request.headers.value("content-type").toLower().startsWith("application/x-www-form-urlencoded"))
        all += OAuthSignature::parseForm(request.body);

    OAuthSignature::Parameters others;
    // An oauth_ name appearing twice anywhere, for example in both the header and the query, is
    // rejected; other names may repeat.
    for (const auto &parameter : all) {
        if (!parameter.first.startsWith("oauth_"))
            others.append(parameter);
        else if (oauth.contains(parameter.first))
            return error(400, parameter.first + " given twice");
        else
            oauth.insert(parameter.first, parameter.second);
    }
    QJsonObject oauthJson;
    for (auto it = oauth.cbegin(); it != oauth.cend(); ++it)
        oauthJson.insert(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
    entry.insert(QStringLiteral("oauth"), oauthJson);
    entry.insert(QStringLiteral("params"), toJson(others));
    // Starts false and turns true only once the signature matches, so a logged entry shows whether
    // the check got that far.
    entry.insert(QStringLiteral("verified"), false);

    for (const char *required : {"oauth_consumer_key", "oauth_signature_method", "oauth_signature",
                                 "oauth_timestamp", "oauth_nonce"}) {
        if (!oauth.contains(required))
            return error(400, QByteArray(required) + " is missing");
    }
    if (oauth.value("oauth_consumer_key") != settings.consumerKey)
        return error(401, "unknown consumer key");
    if (oauth.value("oauth_signature_method") != "HMAC-SHA1")
        return error(400, "unsupported signature method " + oauth.value("oauth_signature_method"));
    if (oauth.contains("oauth_version") && oauth.value("oauth_version") != "1.0")
        return error(400, "unsupported oauth_version " + oauth.value("oauth_version"));

    QByteArray tokenSecret;
    // A request without oauth_token is signed with an empty token secret. A token that is unknown,
    // or already denied or exchanged, gets 401.
    if (oauth.contains("oauth_token")) {
        if (!requestTokens.contains(oauth.value("oauth_token")))
            return error(401, "unknown or used token");
        tokenSecret = requestTokens.value(oauth.value("oauth_token")).secret;
    }

    // The base URI is the one the client addressed, as its Host header says.
    QByteArray host = request.headers.value("host").toLower();
    // A default port is dropped: "Localhost:80" becomes "localhost", while any other port stays in
    // the base URI.
    if (host.endsWith(":80"))
        host.chop(3);
    // Without a Host header, the bound loopback address and port stand in.
    if (host.isEmpty())
        host = "127.0.0.1:" + QByteArray::number(server.serverPort());
    // all still includes oauth_signature; baseString leaves it out.
    const QByteArray base = OAuthSignature::baseString(request.method, "http://" + host + request.path, all);
    if (OAuthSignature::sign(base, settings.consumerSecret, tokenSecret) != oauth.value("oauth_signature"))
        return error(401, "invalid signature; signature base string: " + base);
    entry.insert(QStringLiteral("verified"), true);

    // The nonce key combines consumer, token, timestamp and nonce, so the same nonce with a new
    // timestamp is accepted. A key is recorded only after the signature passes, so rejected
    // requests do not use one up.
    const QByteArray nonce = oauth.value("oauth_consumer_key") + '&' + oauth.value("oauth_token") + '&'
        + oauth.value("oauth_timestamp") + '&' + oauth.value("oauth_nonce");
    if (usedNonces.contains(nonce))
        return error(401, "nonce already used");
    usedNonces.insert(nonce);
    return std::nullopt;
}

std::optional<OAuthProvider::Reply> OAuthProvider::forcedFailure(const QString &endpoint) const
{
    if (!settings.failures.contains(endpoint))
        return std::nullopt;
    // For example, failures {access: 503} answers that leg with 503 and "failure forced for the
    // access endpoint".
    return error(settings.failures.value(endpoint), "failure forced for the " + endpoint.toUtf8() + " endpoint");
}

OAuthProvider::Reply OAuthProvider::error(int status, const QByteArray &message)
{
    return {status, message + '\n'};
}

OAuthProvider::Reply OAuthProvider::form(const OAuthSignature::Parameters &values, QJsonObject &entry)
{
    // Each name and value is percent-encoded and the pairs are joined with '&', as in
    // oauth_token=abc&oauth_token_secret=def&oauth_callback_confirmed=true.
    Reply reply{200, {}, "application/x-www-form-urlencoded"};
    for (const auto &value : values) {
        if (!reply.body.isEmpty())
            reply.body += '&';
        reply.body += OAuthSignature::encode(value.first) + '=' + OAuthSignature::encode(value.second);
    }
    entry.insert(QStringLiteral("reply"), toJson(values));
    return reply;
}

QByteArray OAuthProvider::randomToken(int length)
{
    // All 62 characters are unreserved in percent-encoding, so tokens pass through forms and URLs
    // unchanged. The size minus 1 leaves out the terminating NUL.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token(length, Qt::Uninitialized);
    for (char &c : token)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))];
    return token;
}
