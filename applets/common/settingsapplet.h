#ifndef SETTINGSAPPLET_H
#define SETTINGSAPPLET_H

#include <dcpappletif.h>

#include <QObject>
#include <QPointer>

#include <functional>

class DcpStylableWidget;

/*!
 * The applet object of a settings plug-in: installs the plug-in's translation
 * catalogue when it is made, answers the title, offers no menu actions, and
 * keeps the page it made while the control panel keeps it. Each plug-in
 * derives its exported applet from this and says what its page or brief is.
 */
class SettingsApplet : public QObject, public DcpAppletIf
{
    Q_OBJECT
    Q_INTERFACES(DcpAppletIf)

public:
    ~SettingsApplet() override;

    void init() override;
    //! The title translated from its logical id; empty when the applet has none.
    QString title() const override;
    QVector<QAction *> viewMenuItems() override;

protected:
    /*!
     * Installs the catalogue \a catalogue into the default locale, so that the
     * plug-in's logical ids translate; \a titleId is the title's logical id,
     * or null for an applet without a title.
     */
    SettingsApplet(const QString &catalogue, const char *titleId);

    //! The page made by \a make, made once and handed out again while the control panel keeps it.
    DcpStylableWidget *keptPage(const std::function<DcpStylableWidget *()> &make);

private:
    const char *const titleId;
    QPointer<DcpStylableWidget> page; // owned by the control panel
};

#endif
