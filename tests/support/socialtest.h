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
#define SOCIAL_TEST_MAIN(TestObject) SOCIAL_TEST_MAIN_WITH(TestObject, QCoreApplication, (void)0)

//! As SOCIAL_TEST_MAIN, with another application class, and \a prepare run just before it is made.
#define SOCIAL_TEST_MAIN_WITH(TestObject, Application, prepare)                \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        Sandbox sandbox;                                                       \
        if (!sandbox.start()) {                                                \
            std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString())); \
            return 1;                                                          \
        }                                                                      \
        prepare;                                                               \
        Application app(argc, argv);                                           \
        TestObject test;                                                       \
        return QTest::qExec(&test, argc, argv);                                \
    }

#endif
