// signon-ui-double: answers signond's user-interaction requests on the session bus, for tests and the demo.
#include "signonuiservice.h"
#include "standindaemon.h"

int main(int argc, char **argv)
{
    StandInDaemon daemon(argc, argv, "signon-ui-double");
    daemon.parse(
        QStringLiteral(
            "Owns %1 on the session bus and answers signond's web dialogs as a user who approves:\n"
            "it loads OpenUrl on 127.0.0.1 and replies with the redirect to FinalUrl as UrlResponse.\n"
            "Exits when the bus goes away.").arg(QLatin1String(SignOnUiService::BusName)),
        QStringLiteral("Append one JSON line per call to FILE (secrets left out)."),
        {
            {QStringLiteral("cancel"), QStringLiteral("Answer every dialog as cancelled by the user.")},
            {QStringLiteral("timeout"), QStringLiteral("How long a page may take to load (default 10000)."), QStringLiteral("MS"), QStringLiteral("10000")},
        });
    const QCommandLineParser &parser = daemon.commandLine();

    // The service copies Settings when it is constructed, so every field must be set before then.
    SignOnUiService::Settings settings;
    settings.cancel = parser.isSet(QStringLiteral("cancel"));
    bool ok = false;
    // toInt fails on text that is not a number. With ok false or a value of 0 or less, for example
    // --timeout 0, the program exits through fail() and never reaches serve().
    settings.fetchTimeoutMs = parser.value(QStringLiteral("timeout")).toInt(&ok);
    if (!ok || settings.fetchTimeoutMs <= 0)
        return daemon.fail(QStringLiteral("bad --timeout"));

    // Its own protocol: the service's slots are the interface, with no adaptor in between.
    SignOnUiService service(settings);
    // ExportAllSlots exposes each public slot as a bus method at ObjectPath. The result of serve()
    // becomes the process's exit status.
    return daemon.serve(service, SignOnUiService::BusName,
                        {{SignOnUiService::ObjectPath, &service, QDBusConnection::ExportAllSlots}});
}
