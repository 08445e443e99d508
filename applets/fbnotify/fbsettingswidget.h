#ifndef FBSETTINGSWIDGET_H
#define FBSETTINGSWIDGET_H

#include "settingspage.h"

namespace FbPlatform {
class FbPlatformAccount;
}

/*!
 * The Facebook notification page: the main switch ("fb-notif_main", with its
 * underscore) and switches for messages, friend requests and general
 * notifications. It follows the account being enabled and disabled. Without
 * a Facebook account, one centred line saying so.
 */
class FbSettingsWidget : public SettingsPage
{
    Q_OBJECT

public:
    explicit FbSettingsWidget(QGraphicsWidget *parent = nullptr);
    ~FbSettingsWidget() override;

protected:
    void writeSettings(const QMap<QString, bool> &settings) override;

private:
    FbPlatform::FbPlatformAccount *account;
};

#endif
