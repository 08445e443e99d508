#ifndef DCPAPPLETIF_H
#define DCPAPPLETIF_H

#include "dcp_export.h"

#include <QString>
#include <QVector>
#include <QtPlugin>

class DcpBrief;
class DcpStylableWidget;
class QAction;
class QGraphicsWidget;

/*!
 * What a control-panel plug-in offers: a title, pages and briefs (the one-line
 * summaries shown in a category). The control panel takes the plug-in's
 * instance, calls init(), and asks for a page when the user opens the applet
 * and for a brief when it shows the applet in a category. It owns what it is
 * given. The order of the virtual operations is part of the interface.
 */
class DCP_EXPORT DcpAppletIf
{
public:
    virtual ~DcpAppletIf();
    virtual void init() = 0;
    //! A page of the old kind; none by default.
    virtual QGraphicsWidget *constructWidget(int widgetId);
    virtual QString title() const = 0;
    //! Actions for the page's menu; none by default.
    virtual QVector<QAction *> viewMenuItems();
    //! The brief shown for the applet in its category; none by default.
    virtual DcpBrief *constructBrief(int partId);
    //! The page number of a named part; 0 by default.
    virtual int partID(const QString &partStr);
    //! The interface version the plug-in was written for; 10 by default.
    virtual int interfaceVersion();
    //! The applet's page; none by default.
    virtual DcpStylableWidget *constructStylableWidget(int widgetId);
    //! A sheet; none by default.
    virtual QGraphicsWidget *constructSheet(int widgetId);
};

#define DcpAppletIf_iid "com.brask.m.core.DcpAppletIf/1.0"
Q_DECLARE_INTERFACE(DcpAppletIf, DcpAppletIf_iid)

#endif
