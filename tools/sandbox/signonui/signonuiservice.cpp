/*
 * Answers signond's UI requests on the session bus as a user who approves every web dialog.
 * queryDialog() keeps each request in dialogs, keyed by request id, and delays its D-Bus reply.
 * load() fetches OpenUrl only from loopback hosts and never follows redirects itself. Instead,
 * loaded() walks the Location headers until one reaches FinalUrl, and that full URL becomes
 * UrlResponse. finish() is the one way a dialog ends: it removes the entry, aborts any running
 * fetch, sends the delayed reply with an error code and logs it.
 */
#include "signonuiservice.h"

#include <SignOn/uisessiondata.h>
#include <SignOn/uisessiondata_priv.h>

#include <QDBusConnection>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

const char SignOnUiService::BusName[] = "com.nokia.singlesignonui";
const char SignOnUiService::ObjectPath[] = "/SignonUi";

namespace {

// Bounds the hops loaded() follows that do not reach FinalUrl; the hop that pushes a dialog's
// counter past it ends the dialog with a general error.
const int MaxRedirects = 5;

// The double stands in for a user at a browser on this machine: it loads nothing from elsewhere.
bool isLoopback(const QUrl &url)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool reaches(const QUrl &url, const QUrl &finalUrl)
{
    return !finalUrl.isEmpty()
        && url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
               == finalUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
}

QJsonObject loggable(const QVariantMap &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // "Secret", "ConsumerSecret", "Password"...; flags such as QueryPassword stay readable.
        const bool secret = it.value().userType() != QMetaType::Bool
            && (it.key().contains(QLatin1String("secret"), Qt::CaseInsensitive)
                || it.key().contains(QLatin1String("password"), Qt::CaseInsensitive));
        object.insert(it.key(), secret ? QJsonValue(QStringLiteral("<redacted>"))
                                       : QJsonValue::fromVariant(it.value()));
    }
    return object;
}

}

SignOnUiService::SignOnUiService(const Settings &settings, QObject *parent)
    : QObject(parent), settings(settings)
{
    // Redirects are the answer we are after, not something to follow blindly.
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

bool SignOnUiService::openLog(const QString &fileName, QString *error)
{
    log.setFileName(fileName);
    // Append mode keeps entries from earlier runs in the same file. error must be non-null because
    // it is written on failure.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    *error = log.errorString();
    return false;
}

QVariantMap SignOnUiService::queryDialog(const QVariantMap &parameters)
{
    QString requestId = parameters.value(SSOUI_KEY_REQUESTID).toString();
    // Requests without an id get generated ones, such as dialog-1 then dialog-2, so each still has
    // a key in dialogs.
    if (requestId.isEmpty())
        requestId = QStringLiteral("dialog-%1").arg(++anonymousDialogs);
    // A second request for an id that is still open is refused with an immediate D-Bus error.
    // Replacing the entry would lose the first call's stored message, which its delayed reply
    // needs.
    if (dialogs.contains(requestId)) {
        record(QStringLiteral("queryDialog"), parameters, {}, QStringLiteral("refused: request id in use"));
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("a dialog with this requestId is open"));
        return {};
    }
    // With a delayed reply, QtDBus sends nothing when this returns and discards the empty map.
    // finish() later answers through the stored message, even when it runs within this call.
    setDelayedReply(true);
    Dialog &dialog = dialogs[requestId];
    dialog.call = message();
    dialog.parameters = parameters;
    dialog.finalUrl = QUrl(parameters.value(SSOUI_KEY_FINALURL).toString());

    const QUrl openUrl(parameters.value(SSOUI_KEY_OPENURL).toString());
    if (settings.cancel)
        finish(requestId, SignOn::QUERY_ERROR_CANCELED, QString(), QStringLiteral("the user cancels"));
    else if (openUrl.isEmpty())
        finish(requestId, SignOn::QUERY_ERROR_BAD_PARAMETERS, QString(), QStringLiteral("no OpenUrl: not a web dialog"));
    else
        load(requestId, openUrl);
    return {};
}

void SignOnUiService::refreshDialog(const QVariantMap &parameters)
{
    // Only captcha dialogs are refreshed; a web page needs nothing.
    record(QStringLiteral("refreshDialog"), parameters);
}

void SignOnUiService::cancelUiRequest(const QString &requestId)
{
    record(QStringLiteral("cancelUiRequest"), {{SSOUI_KEY_REQUESTID, requestId}});
    if (dialogs.contains(requestId))
        finish(requestId, SignOn::QUERY_ERROR_CANCELED, QString(), QStringLiteral("cancelled by signond"));
}

void SignOnUiService::removeIdentityData(quint32 id)
{
    // The real service forgets the identity's cookies; this one keeps none.
    record(QStringLiteral("removeIdentityData"), {{QStringLiteral("id"), id}});
}

void SignOnUiService::load(const QString &requestId, const QUrl &url)
{
    // Checked on every hop, so a redirect to a host that is not loopback also ends the dialog with
    // a bad-URL error.
    if (!url.isValid() || !isLoopback(url)) {
        finish(requestId, SignOn::QUERY_ERROR_BAD_URL, QString(),
               QStringLiteral("not a page on this machine: ") + url.toString());
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(settings.fetchTimeoutMs);
    QNetworkReply *reply = network.get(request);
    // Keeping the reply lets loaded() tell the current fetch from a stale one, and lets finish()
    // abort it.
    dialogs[requestId].load = reply;
    connect(reply, &QNetworkReply::finished, this, [this, requestId, reply] { loaded(requestId, reply); });
}

void SignOnUiService::loaded(const QString &requestId, QNetworkReply *reply)
{
    reply->deleteLater();
    // finish() takes the entry before aborting a fetch, so the finished signal of that aborted
    // reply lands here and stops.
    if (!dialogs.contains(requestId) || dialogs.value(requestId).load != reply)
        return; // cancelled meanwhile
    Dialog &dialog = dialogs[requestId];
    dialog.load = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply->rawHeader("Location");
    if (status >= 300 && status < 400 && !location.isEmpty()) {
        const QUrl target = reply->url().resolved(QUrl::fromEncoded(location));
        // The page led to the callback: that is where the browser would stop.
        if (dialog.finalUrl.isEmpty() || reaches(target, dialog.finalUrl)) {
            // With no FinalUrl, the first redirect counts as the answer. The target's query is
            // kept in UrlResponse.
            finish(requestId, SignOn::QUERY_ERROR_NONE, target.toString(QUrl::FullyEncoded));
        } else if (++dialog.redirects > MaxRedirects) {
            finish(requestId, SignOn::QUERY_ERROR_GENERAL, QString(), QStringLiteral("too many redirects"));
        } else {
            load(requestId, target);
        }
        return;
    }
    const QString reason = reply->error() != QNetworkReply::NoError
        ? reply->errorString()
        : QStringLiteral("HTTP %1 without a redirect to the callback").arg(status);
    finish(requestId, SignOn::QUERY_ERROR_GENERAL, QString(), reason);
}

void SignOnUiService::finish(const QString &requestId, int queryError, const QString &urlResponse,
                             const QString &reason)
{
    Dialog dialog = dialogs.take(requestId);
    if (dialog.load) {
        QNetworkReply *load = dialog.load;
        dialog.load = nullptr;
        load->abort();
    }
    // UrlResponse is added only when a URL was passed, which is the success path in loaded().
    QVariantMap reply{{SSOUI_KEY_ERROR, queryError}, {SSOUI_KEY_REQUESTID, requestId}};
    if (!urlResponse.isEmpty())
        reply.insert(SSOUI_KEY_URLRESPONSE, urlResponse);
    record(QStringLiteral("queryDialog"), dialog.parameters, reply, reason);
    QDBusConnection::sessionBus().send(dialog.call.createReply(QVariant(reply)));
}

void SignOnUiService::record(const QString &method, const QVariantMap &request, const QVariantMap &reply,
                             const QString &note)
{
    // Nothing is recorded unless openLog() has succeeded.
    if (!log.isOpen())
        return;
    QJsonObject entry{{QStringLiteral("method"), method},
                      {QStringLiteral("request"), loggable(request)},
                      {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    if (!reply.isEmpty())
        entry.insert(QStringLiteral("reply"), loggable(reply));
    if (!note.isEmpty())
        entry.insert(QStringLiteral("note"), note);
    log.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    // Flushed after each entry, so a reader sees every call as soon as it is logged.
    log.flush();
}
