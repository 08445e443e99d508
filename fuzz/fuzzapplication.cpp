/*
 * Creates the shared QCoreApplication lazily on the first call, installing beforehand a handler
 * that discards every message except fatal ones, which it prints before aborting.
 */
#include "fuzzapplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

}

QCoreApplication *fuzzApplication()
{
    // Static because QCoreApplication requires argc and argv to stay valid for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = nullptr;
    if (!application) {
        qInstallMessageHandler(quiet);
        application = new QCoreApplication(argc, argv);
    }
    return application;
}
