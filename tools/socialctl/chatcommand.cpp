#include "chatcommand.h"

#include "cli.h"
#include "helper.h"

#include <messagingif.h>

#include <cstdio>

ChatCommand::ChatCommand() : out(stdout) {}

QString ChatCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl chat N\n"
        "\n"
        "Opens the inbox of the messaging application (\"com.brask.messaging\" on the session\n"
        "bus) through libsocialkit's Helper::openChatApplication: showInbox(N, true), N a\n"
        "number from 0 to 4294967295, passed on as a signed 32-bit number (4294967295\n"
        "arrives as -1). Returns once the call has reached the application.\n"
        "\n"
        "Exit status: 0 done, 2 bad arguments, 3 the messaging application is neither running\n"
        "nor startable by the bus.\n");
}

int ChatCommand::run(const QStringList &args)
{
    if (args.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return args.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    bool ok = false;
    // toUInt alone would take "+3" and " 3"; only digits are a number here.
    const uint number = args.first().toUInt(&ok);
    if (args.size() != 1 || !ok || args.first().isEmpty() || !args.first().at(0).isDigit())
        return Cli::usageError(QStringLiteral("chat: takes one number from 0 to 4294967295\n\n") + usage());

    // The helper sends into the void without a messaging application: say so here.
    if (!MessagingIf().isValid()) {
        std::fputs("socialctl: chat: the messaging application (com.brask.messaging) is neither running nor "
                   "startable on the session bus\n",
                   stderr);
        return Cli::Failure;
    }
    Helper().openChatApplication(number);
    // The helper does not wait for the application.
    Cli::deliverOneWayCalls(QLatin1String(MessagingIf::DefaultService));
    out << "asked the messaging application for showInbox " << int(number) << " true" << Qt::endl;
    return Cli::Ok;
}
