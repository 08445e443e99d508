#ifndef CONTROLPANELSERVICE_H
#define CONTROLPANELSERVICE_H

#include <QObject>

class ControlPanel;

/*!
 * The control panel on the session bus: "com.brask.ControlPanel" at "/",
 * interface "com.brask.ControlPanelIf". appletPage(name) and
 * categoryPage(category) show the page in the control panel's window and
 * answer whether one was opened.
 */
class ControlPanelService : public QObject
{
    Q_OBJECT

public:
    static const QString ServiceName;
    static const QString ObjectPath;

    explicit ControlPanelService(ControlPanel *panel, QObject *parent = nullptr);
    ~ControlPanelService() override;

    /*!
     * Serves the object and claims the name on the session bus. False with
     * \a error when there is no bus or another process holds the name.
     */
    bool registerService(QString *error = nullptr);

public Q_SLOTS:
    bool appletPage(const QString &appletName);
    bool categoryPage(const QString &category);

Q_SIGNALS:
    //! A call opened a page; \a method is "appletPage" or "categoryPage".
    void pageOpened(const QString &method, const QString &name);
    //! A call opened nothing, or opened its page with some applets left out.
    void callFailed(const QString &message);

private:
    ControlPanel *panel;
};

#endif
