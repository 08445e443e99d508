#include "helper.h"
#include "helper_p.h"

/*!
 * \class Helper
 * \headerfile helper.h <Helper>
 * \brief Platform chores the social client applications share.
 *
 * Helper opens the control panel's pages, runs the account-setup flow, opens
 * the messaging application's inbox, installs translation catalogues, raises
 * the running application, lowers the process's priority and routes its log
 * output to standard output and syslog. Nothing is reported back: every
 * operation returns nothing.
 *
 * \code
 * Helper::setDebugCallback("myapp", verbose);          // Qt's log output to standard output and syslog
 * Helper helper;
 * helper.setLocale("twitter");                          // a catalogue into the default locale
 * helper.openSettings(Helper::EVENT_FEED_SETTINGS);     // the control panel's events-feed page
 * helper.createAccount(Helper::TWITTER, window);        // returns when the setup program has ended
 * \endcode
 */

/*!
 * \enum Helper::SERVICE
 * The service whose account createAccount() sets up.
 */

/*!
 * \enum Helper::SETTINGS_VIEW
 * The control-panel page openSettings() opens.
 */

/*!
 * Constructs a helper, a child of \a parent.
 */
Helper::Helper(QObject *parent) : QObject(parent), d_ptr(new HelperPrivate(this))
{
    Q_D(Helper);
    d->setParent(this);
}

/*!
 * Destroys the helper.
 */
Helper::~Helper() = default;

/*!
 * Opens the control-panel page \a view, through the control panel's service
 * on the session bus ("com.brask.ControlPanel"), which the bus may start. A
 * value not listed in SETTINGS_VIEW, or a control panel that cannot be
 * reached, opens nothing.
 */
void Helper::openSettings(const SETTINGS_VIEW &view)
{
    Q_D(Helper);
    d->openSettings(view);
}

/*!
 * Runs the account-setup flow for \a service, its windows over
 * \a parentWidget: it edits the first account of the service's provider that
 * is disabled or whose service of the service's type is disabled or missing,
 * else it sets up a new account. Returns when the flow has ended; events are
 * handled meanwhile. An unknown service or provider logs a critical message
 * and shows nothing.
 */
void Helper::createAccount(const SERVICE &service, QWidget *parentWidget)
{
    Q_D(Helper);
    d->createAccount(service, parentWidget);
}

/*!
 * Opens the messaging application's inbox at \a number (passed on as an
 * int), in front. Returns at once; an application that is not there opens
 * nothing.
 */
void Helper::openChatApplication(const unsigned int &number)
{
    Q_D(Helper);
    d->openChatApplication(number);
}

/*!
 * Installs the translation catalogue \a catalogue into the application's
 * default locale.
 */
void Helper::setLocale(const QString &catalogue)
{
    Q_D(Helper);
    d->setLocale(catalogue);
}

/*!
 * Routes Qt's log output to standard output and syslog, each line with a time
 * stamp and a level prefix; debug lines only when \a verbose. The pointer
 * \a programName is kept (not copied) and is the syslog ident: it must stay
 * valid for the life of the process. Without one (null) every message is
 * dropped. A later call changes name and flag for later messages; two threads
 * may log at once.
 */
void Helper::setDebugCallback(const char *programName, bool verbose)
{
    HelperPrivate::setDebugCallback(programName, verbose);
}

/*!
 * Lowers the process's scheduling priority as far as it goes.
 */
void Helper::setLowPriority()
{
    HelperPrivate::setLowPriority();
}

/*!
 * Raises the running application through the platform's launcher:
 * "single-instance PATH", PATH being the program as started, under
 * "/usr/bin/" unless it begins with "/usr". Without a program path nothing
 * happens.
 */
void Helper::bringToTop()
{
    HelperPrivate::bringToTop();
}
