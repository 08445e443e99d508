#ifndef SOCIALGUITEST_H
#define SOCIALGUITEST_H

#include "agtool.h"
#include "sandbox.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

/*!
 * main() of a test that builds widgets: as SOCIAL_TEST_MAIN, with a widget
 * application drawing without a display (Qt's offscreen platform).
 */
#define SOCIAL_GUI_TEST_MAIN(TestObject)                                       \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        Sandbox sandbox;                                                       \
        if (!sandbox.start()) {                                                \
            std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString())); \
            return 1;                                                          \
        }                                                                      \
        qputenv("QT_QPA_PLATFORM", "offscreen");                               \
        QApplication app(argc, argv);                                          \
        TestObject test;                                                       \
        return QTest::qExec(&test, argc, argv);                                \
    }

#endif
