/*
 * Gives every optional DcpAppletIf operation an empty default, so a plug-in has to implement only
 * init() and title().
 */
#include "dcpappletif.h"

DcpAppletIf::~DcpAppletIf() = default;

QGraphicsWidget *DcpAppletIf::constructWidget(int)
{
    return nullptr;
}

QVector<QAction *> DcpAppletIf::viewMenuItems()
{
    return {};
}

DcpBrief *DcpAppletIf::constructBrief(int)
{
    return nullptr;
}

int DcpAppletIf::partID(const QString &)
{
    return 0;
}

int DcpAppletIf::interfaceVersion()
{
    return 10;
}

DcpStylableWidget *DcpAppletIf::constructStylableWidget(int)
{
    return nullptr;
}

QGraphicsWidget *DcpAppletIf::constructSheet(int)
{
    return nullptr;
}
