#pragma once

#include <QString>

class QGraphicsWidget;

// What a built page shows, for checking that both sides build the same: every
// label and button text and every button's key and state, sorted. Read
// through Qt's properties, so that a program can describe a page without
// linking the widgets' library.
QString describePage(QGraphicsWidget *page);
