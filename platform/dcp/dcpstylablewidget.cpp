/*
 * By default, back() lets the control panel leave the page at any time.
 */
#include "dcpstylablewidget.h"

DcpStylableWidget::DcpStylableWidget(QGraphicsWidget *parent)
    : MStylableWidget(parent)
{
}

DcpStylableWidget::~DcpStylableWidget() = default;

bool DcpStylableWidget::back()
{
    return true;
}
