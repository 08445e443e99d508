#include "chatcommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "helper.h"
#include "invocation.h"
#include "onewaycalls.h"

#include <messagingif.h>


ChatCommand::ChatCommand() : out(stdout) {}

int ChatCommand::run(Invocation &invocation)
{
    const QString text = invocation.arguments().first();
    bool ok = false;
    // toUInt alone would take "+3" and " 3"; only digits are a number here.
    const uint number = text.toUInt(&ok);
    if (!ok || text.isEmpty() || !text.at(0).isDigit())
        return invocation.usageError(QStringLiteral("N is a number from 0 to 4294967295, not %1")
                                         .arg(CliText::quoted(text)));

    // The helper sends into the void without a messaging application: say so here.
    if (!MessagingIf().isValid()) {
        return invocation.fail(QStringLiteral("chat: the messaging application (com.brask.messaging) is neither "
                                              "running nor startable on the session bus"),
                               ExitCode::Failure);
    }
    Helper().openChatApplication(number);
    // The helper does not wait for the application.
    OneWayCalls::deliver(QLatin1String(MessagingIf::DefaultService));
    out << "asked the messaging application for showInbox " << int(number) << " true" << Qt::endl;
    return ExitCode::Ok;
}
