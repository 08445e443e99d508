#ifndef HELPER_H
#define HELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QString>

class QWidget;
class HelperPrivate;

/*!
 * Platform chores the social client applications share: control-panel pages,
 * the account-setup flow, the messaging inbox, translation catalogues, raising
 * the running application, a lower priority, and the process's log output.
 * Nothing is reported back: every operation returns nothing.
 */
class SOCIALKIT_EXPORT Helper : public QObject
{
    Q_OBJECT

public:
    //! The service whose account createAccount() sets up.
    enum SERVICE {
        FACEBOOK = 0, //!< provider "facebook", service type "IM"
        TWITTER = 1   //!< provider "twitter", service type "social"
    };

    //! The control-panel page openSettings() opens.
    enum SETTINGS_VIEW {
        EVENT_FEED_SETTINGS = 0,            //!< the events-feed settings category
        FACEBOOK_NOTIFICATION_SETTINGS = 1, //!< the Facebook notification applet's page
        EVENT_FEED_CATEGORY = 10            //!< the events-feed settings category, as 0
    };

    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    //! Opens the control-panel page \a view; a value not listed in SETTINGS_VIEW opens nothing.
    void openSettings(const SETTINGS_VIEW &view);

    /*!
     * Runs the account-setup flow for \a service: it edits the first account
     * of the service's provider that is disabled or whose service of the
     * service's type is disabled or missing, else it sets up a new account.
     * Returns when the flow has ended; events are handled meanwhile. An
     * unknown service or provider logs a critical message and shows nothing.
     */
    void createAccount(const SERVICE &service, QWidget *parentWidget);

    /*!
     * Opens the messaging application's inbox at \a number (passed on as an
     * int), in front. Returns at once; an application that is not there
     * opens nothing.
     */
    void openChatApplication(const unsigned int &number);

    //! Installs the translation catalogue \a catalogue into the application's default locale.
    void setLocale(const QString &catalogue);

    /*!
     * Routes Qt's log output to standard output and syslog, each line with a
     * time stamp and a level prefix; debug lines only when \a verbose. The
     * pointer \a programName is kept (not copied) and is the syslog ident: it
     * must stay valid for the life of the process. Without one (null) every
     * message is dropped. A later call changes name and flag for later messages.
     */
    static void setDebugCallback(const char *programName, bool verbose);
    //! Lowers the process's scheduling priority as far as it goes.
    static void setLowPriority();
    /*!
     * Raises the running application through the platform's launcher:
     * "single-instance PATH", PATH being the program as started, under
     * "/usr/bin/" unless it begins with "/usr". Without a program path nothing
     * happens.
     */
    static void bringToTop();

private:
    HelperPrivate *d;
};

#endif
