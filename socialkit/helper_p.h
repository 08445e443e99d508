#ifndef HELPER_P_H
#define HELPER_P_H

#include "helper.h"

#include <QObject>
#include <QString>

//! Helper's implementation; the logging state is process-wide, not per instance.
namespace Accounts {
class Account;
}

class HelperPrivate : public QObject
{
    Q_OBJECT

public:
    explicit HelperPrivate(Helper *q);

    void openSettings(const Helper::SETTINGS_VIEW &view);
    void createAccount(const Helper::SERVICE &service, QWidget *parentWidget);
    void openChatApplication(const unsigned int &number);
    void setLocale(const QString &catalogue);

    static void setDebugCallback(const char *programName, bool verbose);
    static void setLowPriority();
    static void bringToTop();

private:
    //! Whether \a account is disabled, or its first service of \a serviceType is disabled or missing.
    bool isAccountDisabled(Accounts::Account *account, const QString &serviceType);

    Helper *q;
};

#endif
