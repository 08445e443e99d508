#ifndef CONTROLPANEL_H
#define CONTROLPANEL_H

#include "appletloader.h"
#include "appletregistry.h"

#include <QObject>
#include <QScopedPointer>

class CategoryPage;
class DcpStylableWidget;
class PanelWindow;

/*!
 * The control panel's core: the applets known from their registration
 * entries, the plug-ins loaded for them, and the window that shows one page
 * at a time, an applet's page or a category of briefs. Making it installs
 * the "controlpanel" catalogue and the entries' catalogues into the
 * application's default locale, so titles read in the user's language.
 */
class ControlPanel : public QObject
{
    Q_OBJECT

public:
    enum Failure {
        NoFailure,
        NotFound,    //!< no applet or category of that name
        Unavailable, //!< it is known, but cannot be shown (plug-in, page or brief missing)
        Refused,     //!< the page shown may not be left now
    };

    explicit ControlPanel(QObject *parent = nullptr);
    ControlPanel(const QStringList &entryDirectories, const QStringList &appletDirectories,
                 QObject *parent = nullptr);
    ~ControlPanel() override;

    const AppletRegistry &registry() const;
    AppletLoader &loader();
    //! The window, made on first use.
    PanelWindow *window();

    /*!
     * A page made by the applet \a name's plug-in; the caller owns it (while
     * it lives, the plug-in may hand out the same page again). Null with
     * \a error on failure.
     */
    DcpStylableWidget *buildAppletPage(const QString &name, QString *error = nullptr, Failure *failure = nullptr);
    /*!
     * A page of the applets listed in \a category, with a brief from each
     * brief applet's plug-in; the caller owns it. An applet that cannot be
     * shown is left out and named in \a warnings; null with \a error when no
     * applet of the category can be shown.
     */
    CategoryPage *buildCategoryPage(const QString &category, QString *error = nullptr,
                                    QStringList *warnings = nullptr, Failure *failure = nullptr);

    //! Shows the applet's page in the window; false with \a error when it cannot.
    bool openApplet(const QString &name, QString *error = nullptr, Failure *failure = nullptr);
    //! Shows the category in the window; false with \a error when it cannot.
    bool openCategory(const QString &category, QString *error = nullptr, QStringList *warnings = nullptr,
                      Failure *failure = nullptr);

private:
    void installCatalogues();

    AppletRegistry applets;
    AppletLoader plugins;
    QScopedPointer<PanelWindow> panelWindow;
};

#endif
