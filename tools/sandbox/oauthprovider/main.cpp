// oauth-provider-double: an OAuth 1.0a provider on 127.0.0.1 for tests and the demo sandbox.
#include "oauthprovider.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Reports a usage or startup error on stderr and returns exit status 2, which main passes straight
// back.
int fail(const QString &message)
{
    std::fprintf(stderr, "oauth-provider-double: %s\n", qPrintable(message));
    return 2;
}

}

int main(int argc, char **argv)
{
    // Runs before QCoreApplication is constructed. The descriptor it returns is handed to
    // StopSignals once the application exists.
    const int stopFd = StopSignals::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("oauth-provider-double"));
    StopSignals stopSignals(stopFd);

    OAuthProvider::Settings settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "An OAuth 1.0a provider on 127.0.0.1 standing in for Twitter's. Prints its base URL on the\n"
        "first line, then serves POST /oauth/request_token, GET /oauth/authorize and\n"
        "POST /oauth/access_token until SIGTERM."));
    parser.addHelpOption();
    // Defaults for the credential options come from Settings' initializers, so running with no
    // options uses those same values.
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default: a free one)."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("consumer-key"), QStringLiteral("The known consumer key."), QStringLiteral("KEY"), QString::fromLatin1(settings.consumerKey)},
        {QStringLiteral("consumer-secret"), QStringLiteral("Its secret."), QStringLiteral("SECRET"), QString::fromLatin1(settings.consumerSecret)},
        {QStringLiteral("user-id"), QStringLiteral("user_id given with the access token."), QStringLiteral("ID"), QString::fromLatin1(settings.userId)},
        {QStringLiteral("screen-name"), QStringLiteral("screen_name given with the access token."), QStringLiteral("NAME"), QString::fromLatin1(settings.screenName)},
        {QStringLiteral("log"), QStringLiteral("Append one JSON line per request to FILE."), QStringLiteral("FILE")},
        {QStringLiteral("fail"), QStringLiteral("Answer ENDPOINT (request, authorize or access) with the HTTP STATUS "
                                                "instead; may be repeated."), QStringLiteral("ENDPOINT=STATUS")},
        {QStringLiteral("deny"), QStringLiteral("The user refuses: the authorization page redirects to the callback "
                                                "with error=access_denied.")},
        {QStringLiteral("lifetime"), QStringLiteral("Exit after SECONDS (default 0: run until SIGTERM)."), QStringLiteral("SECONDS"), QStringLiteral("0")},
    });
    // process() handles --help and unknown options itself. Only leftover positional arguments are
    // checked here.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    settings.consumerKey = parser.value(QStringLiteral("consumer-key")).toUtf8();
    settings.consumerSecret = parser.value(QStringLiteral("consumer-secret")).toUtf8();
    settings.userId = parser.value(QStringLiteral("user-id")).toUtf8();
    settings.screenName = parser.value(QStringLiteral("screen-name")).toUtf8();
    settings.deny = parser.isSet(QStringLiteral("deny"));
    // Each --fail is split at its first '='; for example, "access=503" maps access to 503. A
    // repeated endpoint keeps the last status. Unknown endpoints, non-numbers and statuses outside
    // 100..599 end the program.
    for (const QString &failure : parser.values(QStringLiteral("fail"))) {
        const QString endpoint = failure.section(QLatin1Char('='), 0, 0);
        bool ok = false;
        const int status = failure.section(QLatin1Char('='), 1).toInt(&ok);
        if (!QStringList{QStringLiteral("request"), QStringLiteral("authorize"), QStringLiteral("access")}.contains(endpoint)
            || !ok || status < 100 || status > 599)
            return fail(QStringLiteral("bad --fail \"%1\": expected request|authorize|access=STATUS").arg(failure));
        settings.failures.insert(endpoint, status);
    }
    bool portOk = false;
    // Port 0 passes and lets the system pick a free port, which baseUrl() then reports.
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("bad --port"));
    bool lifetimeOk = false;
    // 0 means no limit. A positive value schedules quit; for example, 30 gives a 30000 ms
    // single-shot timer.
    const int lifetime = parser.value(QStringLiteral("lifetime")).toInt(&lifetimeOk);
    if (!lifetimeOk || lifetime < 0)
        return fail(QStringLiteral("bad --lifetime"));

    OAuthProvider provider(settings);
    QString error;
    // The log is opened before listening, so a bad log path fails before any URL is printed.
    if (parser.isSet(QStringLiteral("log")) && !provider.openLog(parser.value(QStringLiteral("log")), &error))
        return fail(QStringLiteral("cannot open the log: ") + error);
    // The cast to quint16 loses nothing after the range check above.
    if (!provider.listen(quint16(port), &error))
        return fail(QStringLiteral("cannot listen: ") + error);
    if (lifetime > 0)
        QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);

    // Whoever started us waits for this line to know where we are.
    std::printf("%s\n", provider.baseUrl().toEncoded().constData());
    // stdout to a pipe is block-buffered, so without this flush the waiting process would not see
    // the URL line.
    std::fflush(stdout);
    return app.exec();
}
