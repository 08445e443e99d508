#ifndef DUICONTROLPANELIF_H
#define DUICONTROLPANELIF_H

#include "controlpanelif_export.h"

#include <QObject>
#include <QString>

class ComBraskControlPanelIfInterface;

/*!
 * Opens pages of the platform's control panel, which serves
 * "com.brask.ControlPanel" at "/" on the session bus (interface
 * "com.brask.ControlPanelIf"). The bus starts the control panel when it is
 * not running and can be started. Each call waits a second at most for the
 * control panel's answer: false then, though the request has reached it.
 */
class CONTROLPANELIF_EXPORT DuiControlPanelIf : public QObject
{
    Q_OBJECT

public:
    //! A client of the control panel on \a service, or on "com.brask.ControlPanel" when empty.
    explicit DuiControlPanelIf(const QString &service = QString(), QObject *parent = nullptr);
    ~DuiControlPanelIf() override;

    //! Whether the control panel runs on the session bus, or the bus can start it.
    bool isValid() const;

    //! Opens the page of the applet named \a appletName; true when the control panel opened it.
    bool appletPage(const QString &appletName);
    //! Opens the category \a category (its logical title id); true when the control panel opened it.
    bool categoryPage(const QString &category);

private:
    QString service;
    ComBraskControlPanelIfInterface *proxy;
};

#endif
