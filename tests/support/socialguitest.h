#ifndef SOCIALGUITEST_H
#define SOCIALGUITEST_H

#include "socialtest.h"

#include <QApplication>

/*!
 * main() of a test that builds widgets: as SOCIAL_TEST_MAIN, with a widget
 * application drawing without a display (Qt's offscreen platform).
 */
#define SOCIAL_GUI_TEST_MAIN(TestObject)                                       \
    SOCIAL_TEST_MAIN_WITH(TestObject, QApplication, qputenv("QT_QPA_PLATFORM", "offscreen"))

#endif
