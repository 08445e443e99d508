#ifndef SIGNONUISERVICE_H
#define SIGNONUISERVICE_H

#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;

/*!
 * Stands in for the platform's sign-on UI service, which signond asks to
 * show a web page when a sign-in needs the user. Here the "user" approves at
 * once: queryDialog() fetches OpenUrl on 127.0.0.1 and follows the
 * provider's redirects until one leads to FinalUrl (the client's callback),
 * which it returns as UrlResponse, without ever fetching it. The reply is
 * delayed while the page loads, so the service keeps answering other calls.
 */
class SignOnUiService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.nokia.singlesignonui")

public:
    static const char BusName[];
    static const char ObjectPath[];

    struct Settings
    {
        //! Answer every dialog as cancelled by the user, without loading anything.
        bool cancel = false;
        //! How long one page may take to load.
        int fetchTimeoutMs = 10000;
    };

    explicit SignOnUiService(const Settings &settings, QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);

public Q_SLOTS:
    QVariantMap queryDialog(const QVariantMap &parameters);
    void refreshDialog(const QVariantMap &parameters);
    void cancelUiRequest(const QString &requestId);
    void removeIdentityData(quint32 id);

private:
    struct Dialog
    {
        QDBusMessage call;
        QVariantMap parameters;
        QUrl finalUrl;
        QNetworkReply *load = nullptr;
        int redirects = 0;
    };

    void load(const QString &requestId, const QUrl &url);
    void loaded(const QString &requestId, QNetworkReply *reply);
    void finish(const QString &requestId, int queryError, const QString &urlResponse = QString(),
                const QString &reason = QString());
    void record(const QString &method, const QVariantMap &request, const QVariantMap &reply = {},
                const QString &note = QString());

    Settings settings;
    QNetworkAccessManager network;
    QHash<QString, Dialog> dialogs;
    QFile log;
    int anonymousDialogs = 0;
};

#endif
