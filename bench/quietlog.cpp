/*
 * Wraps Qt's message handler. install() keeps the previous handler. messageFilter drops and counts
 * lower-severity messages while quiet, and passes every other message to that kept handler.
 */
#include "quietlog.h"

#include <QString>

namespace {

bool quiet = false;
unsigned long droppedMessages = 0;
QtMessageHandler defaultHandler = nullptr;

void messageFilter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Critical and fatal messages are never dropped.
    if (quiet && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)) {
        ++droppedMessages;
        return;
    }
    defaultHandler(type, context, message);
}

} // namespace

void QuietLog::install()
{
    // The returned previous handler is kept, so that messageFilter can forward to it.
    defaultHandler = qInstallMessageHandler(messageFilter);
}

void QuietLog::setQuiet(bool on)
{
    quiet = on;
}

unsigned long QuietLog::dropped()
{
    return droppedMessages;
}
