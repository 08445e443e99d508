#ifndef SOCIALTEST_H
#define SOCIALTEST_H

#include "agtool.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>

/*!
 * main() of a test: the test class runs inside a fresh Sandbox (private buses,
 * store and home), started before the application touches any of them.
 * Tests reach it through Sandbox::instance(), e.g. to make a daemon
 * activatable: Sandbox::instance()->addSessionService(name, command).
 */
#define SOCIAL_TEST_MAIN(TestObject)                                           \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        Sandbox sandbox;                                                       \
        if (!sandbox.start()) {                                                \
            std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString())); \
            return 1;                                                          \
        }                                                                      \
        QCoreApplication app(argc, argv);                                      \
        TestObject test;                                                       \
        return QTest::qExec(&test, argc, argv);                                \
    }

#endif
