#ifndef TWSETTINGSWIDGET_H
#define TWSETTINGSWIDGET_H

#include "settingspage.h"

#include <twservicetype.h>

#include <QStringList>

namespace TwPlatform {
class TwPlatformAccount;
}

/*!
 * The Twitter notification page: the main switch ("tw-notif-main"), switches
 * for messages and mentions, and whether mention notifications come from
 * followed people or from anyone, shown while mentions are on. Without a
 * Twitter account, one line saying so.
 */
class TwSettingsWidget : public SettingsPage
{
    Q_OBJECT

public:
    explicit TwSettingsWidget(QGraphicsWidget *parent = nullptr);
    ~TwSettingsWidget() override;

protected:
    void writeSettings(const QMap<QString, bool> &settings) override;
    //! The main key is the notification state: written as that, once.
    void writeMainKey(const QString &key, bool checked) override;

private Q_SLOTS:
    void toggleMentionOptions(bool enabled);
    //! The page follows the account's own enabled state; the other kinds are not its business.
    void onAccountStateChanged(TwServiceType::Servicetype type, bool enabled);

private:
    void addMentionSources(const QList<const char *> &titleIds, const QStringList &keys);

    TwPlatform::TwPlatformAccount *account;
};

#endif
