#ifndef SETTINGSPAGE_H
#define SETTINGSPAGE_H

#include <dcpstylablewidget.h>

#include <QList>
#include <QMap>
#include <QString>

class MButton;
class MLabel;
class MLayout;
class MLinearLayoutPolicy;

/*!
 * A notification settings page: a header row with the main switch, and
 * option switches that only count while the main switch is on. Every switch
 * is one boolean setting of the account, named by the switch's object name;
 * the page reads the settings once, when it is built, and writes one key per
 * user action. The Twitter and Facebook pages derive from it: they read their
 * account, put the page together from the building blocks below, and write
 * through their account adapter.
 */
class SettingsPage : public DcpStylableWidget
{
    Q_OBJECT

public:
    ~SettingsPage() override;

    //! The page may always be left: every change is written at once.
    bool back() override;

protected:
    explicit SettingsPage(QGraphicsWidget *parent);

    //! Writes \a settings to the account.
    virtual void writeSettings(const QMap<QString, bool> &settings) = 0;
    //! Writes the main key as the main switch has it; by default as one of the settings.
    virtual void writeMainKey(const QString &key, bool checked);

    //! Starts the page's vertical layout; the blocks below are added to it in call order.
    void beginPage();
    //! The title and the main switch for \a key, whose value the option switches follow.
    void addHeaderRow(const char *titleId, const QString &key);
    void addSeparator();
    //! A panel with the title and the switch for \a key.
    void addOptionRow(const char *titleId, const QString &key);
    void addSpacer();
    //! Ends the page: room below the blocks, and the layout set on the page.
    void finishPage();
    //! The page without an account: one line of text, nothing else; the label, to adjust.
    MLabel *showFailure(const char *textId);

    //! Whether a switch below the header can be used now.
    bool optionsEnabled() const;
    //! A switch bound to \a key, as the option rows and the Twitter page's group have them.
    MButton *newSwitch(const QString &key);
    //! Adds \a option to the switches that follow the main switch and the account.
    void addOption(MButton *option);

    MLinearLayoutPolicy *pagePolicy() const { return policy; }
    bool isAccountEnabled() const { return accountEnabled; }
    void setAccountEnabled(bool enabled) { accountEnabled = enabled; }
    void setSettings(const QMap<QString, bool> &values) { settings = values; }
    //! The value read when the page was built (the main key: as the main switch is); false if absent.
    bool setting(const QString &key) const { return settings.value(key); }
    const QList<MButton *> &optionSwitches() const { return options; }

protected Q_SLOTS:
    /*!
     * The store's value of \a key, as the account adapter reports it (a write
     * the store refused, or a change made elsewhere): the switch shows it,
     * and nothing is written.
     */
    void onSettingChanged(const QString &key, bool value);
    void onTopOptionChanged(bool checked);
    void onSubOptionChanged(bool checked);
    void onAccountEnabled();
    void onAccountDisabled();
    void onAccountRemoved();

private:
    MLayout *pageLayout = nullptr;
    MLinearLayoutPolicy *policy = nullptr;
    MButton *mainSwitch = nullptr;
    QString mainKey;
    bool accountEnabled = false;
    QMap<QString, bool> settings;
    QList<MButton *> options; // in creation order
    bool following = false;   // a switch is moved to the store's value: not the user's action
};

#endif
