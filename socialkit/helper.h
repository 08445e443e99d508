#ifndef HELPER_H
#define HELPER_H

#include "socialkit_export.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>

class QWidget;
class HelperPrivate;

class SOCIALKIT_EXPORT Helper : public QObject
{
    Q_OBJECT

public:
    // Both are int-based, so that any int a caller passes is a value of the type (one not listed does nothing).
    enum SERVICE : int {
        FACEBOOK = 0, //!< provider "facebook", service type "IM"
        TWITTER = 1   //!< provider "twitter", service type "social"
    };

    enum SETTINGS_VIEW : int {
        EVENT_FEED_SETTINGS = 0,            //!< the events-feed settings category
        FACEBOOK_NOTIFICATION_SETTINGS = 1, //!< the Facebook notification applet's page
        EVENT_FEED_CATEGORY = 10            //!< the events-feed settings category, as 0
    };

    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    void openSettings(const SETTINGS_VIEW &view);
    void createAccount(const SERVICE &service, QWidget *parentWidget);
    void openChatApplication(const unsigned int &number);
    void setLocale(const QString &catalogue);

    static void setDebugCallback(const char *programName, bool verbose);
    static void setLowPriority();
    static void bringToTop();

private:
    Q_DISABLE_COPY(Helper)
    Q_DECLARE_PRIVATE(Helper)
    QScopedPointer<HelperPrivate> const d_ptr;
};

#endif
