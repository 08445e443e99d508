#ifndef DCPSTYLABLEWIDGET_H
#define DCPSTYLABLEWIDGET_H

#include "dcp_export.h"

#include <mstylablewidget.h>

/*!
 * The base of an applet's page. The control panel asks back() before it
 * leaves the page, and takes the page down when the page emits closePage().
 */
class DCP_EXPORT DcpStylableWidget : public MStylableWidget
{
    Q_OBJECT

public:
    explicit DcpStylableWidget(QGraphicsWidget *parent = nullptr);
    ~DcpStylableWidget() override;

    //! Whether the page may be left now; true by default.
    virtual bool back();

Q_SIGNALS:
    //! Asks the control panel to close the page (call it like a function).
    void closePage();
};

#endif
