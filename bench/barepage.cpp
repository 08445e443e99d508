// The bare side of bench_applets, a module of its own: the Twitter
// notification page built straight from the touch widgets and bare
// libaccounts-qt. Loaded with dlopen inside the timed window, it makes the
// bare side pay for loading its libraries as ours pays for the plug-in's.
//
// It installs the same catalogue through MLocale, finds the account with a
// plain Accounts::Manager, reads its enabled flag and the five keys with
// valueAsBool(key, true), and builds the same widgets, layouts and button
// group, each switch connected to a write of its key.

#include "barepage.h"

#include <mbutton.h>
#include <mbuttongroup.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mlocale.h>
#include <mseparator.h>
#include <mstylablewidget.h>

#include <Accounts/Account>
#include <Accounts/Manager>

#include <QMap>
#include <QStringList>

#include <memory>

namespace {

// Compared with each account's providerName(), so only accounts of this provider are candidates.
const QString TwitterProvider = QStringLiteral("twitter");
const QString MainKey = QStringLiteral("tw-notif-main");
const QString MentionsKey = QStringLiteral("tw-notif-mention");
// The order matters: index 0 is MainKey, 1 the messages row, 2 MentionsKey, and 3 and 4 the two
// mention sources that bareOpen picks by index.
const QStringList NotificationKeys = {
    MainKey, QStringLiteral("tw-notif-msg"), MentionsKey,
    QStringLiteral("tw-notif-followed"), QStringLiteral("tw-notif-anyone"),
};

// The account as a bare client keeps it: its Manager and the last Twitter account.
struct BareAccount
{
    // Owns the Manager that account points into, so account stays usable only while this struct
    // lives; benchBareOpen never deletes it.
    std::unique_ptr<Accounts::Manager> manager;
    Accounts::Account *account = nullptr;

    // Walks the whole list and overwrites account at each match, so the last Twitter account wins:
    // with [facebook, twitter A, twitter B] it ends on B, and with none it stays null.
    void open()
    {
        manager.reset(new Accounts::Manager);
        for (Accounts::AccountId id : manager->accountList()) {
            Accounts::Account *candidate = manager->account(id);
            if (candidate && candidate->providerName() == TwitterProvider)
                account = candidate;
        }
    }
};

// The lambda holds the raw account pointer, so the account must outlive the button; each toggle
// goes back to the global scope before writing the key and syncing.
MButton *bareSwitch(QGraphicsWidget *page, const QString &key, bool enabled, bool checked,
                    Accounts::Account *account)
{
    auto *button = new MButton(page);
    button->setObjectName(key);
    button->setCheckable(true);
    button->setEnabled(enabled);
    button->setChecked(checked);
    QObject::connect(button, &MButton::toggled, [account, key](bool on) {
        account->selectService();
        account->setValue(key, on);
        account->sync();
    });
    return button;
}

// Null without an account; otherwise reads all values first, so every widget is set from one
// snapshot.
Q_NEVER_INLINE QGraphicsWidget *bareOpen(BareAccount &bare)
{
    Accounts::Account *account = bare.account;
    if (!account)
        return nullptr;
    // Global scope, where both enabled() and the notification keys are read.
    account->selectService();
    const bool enabled = account->enabled();
    QMap<QString, bool> values;
    // An absent key reads as true through valueAsBool's default.
    for (const QString &key : NotificationKeys)
        values.insert(key, account->valueAsBool(key, true));
    // Sub-options start enabled only if the account is enabled and the main key is on; an enabled
    // account with tw-notif-main false gives false.
    const bool optionsOn = enabled && values.value(MainKey);

    // No parent, so the page belongs to the caller.
    auto *page = new MStylableWidget;
    auto *pageLayout = new MLayout;
    auto *pagePolicy = new MLinearLayoutPolicy(pageLayout, Qt::Vertical);

    auto *header = new MLayout;
    auto *headerPolicy = new MLinearLayoutPolicy(header, Qt::Horizontal);
    auto *title = new MLabel(qtTrId("qtn_twit_twitter_notifications"), page);
    title->setStyleName(QStringLiteral("CommonHeaderInverted"));
    title->setWordWrap(true);
    headerPolicy->addItem(title, Qt::AlignVCenter);
    // The main switch is greyed out when the account is disabled, and checked by the main key's
    // value.
    MButton *mainSwitch = bareSwitch(page, MainKey, enabled, values.value(MainKey), account);
    mainSwitch->setViewType(MButton::switchType);
    mainSwitch->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    headerPolicy->addItem(mainSwitch, Qt::AlignLeft | Qt::AlignVCenter);
    pagePolicy->addItem(header);

    auto *separator = new MSeparator(page, Qt::Horizontal);
    separator->setStyleName(QStringLiteral("CommonHeaderDividerInverted"));
    pagePolicy->addItem(separator);

    // Holds the two row switches in order; options.last() is the mentions switch that shows and
    // hides the sources below.
    QList<MButton *> options;
    const struct {
        const char *titleId;
        QString key;
    } rows[] = {{"qtn_twit_notifications_messages", NotificationKeys.at(1)},
                {"qtn_twit_notifications_mentions", MentionsKey}};
    for (const auto &row : rows) {
        auto *item = new MListItem;
        item->setStyleName(QStringLiteral("CommonPanelInverted"));
        auto *rowLayout = new MLayout;
        auto *rowPolicy = new MLinearLayoutPolicy(rowLayout, Qt::Horizontal);
        rowPolicy->setContentsMargins(0, 0, 0, 0);
        item->setContentsMargins(0, 0, 0, 0);
        item->setLayout(rowLayout);
        auto *label = new MLabel(qtTrId(row.titleId), page);
        label->setStyleName(QStringLiteral("CommonSingleTitleInverted"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        label->setWordWrap(true);
        rowPolicy->addItem(label, Qt::AlignLeft | Qt::AlignVCenter);
        // Enabled by optionsOn, not by the account flag alone.
        MButton *option = bareSwitch(page, row.key, optionsOn, values.value(row.key), account);
        option->setViewType(MButton::switchType);
        option->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
        rowPolicy->addItem(option, Qt::AlignRight | Qt::AlignVCenter);
        pagePolicy->addItem(item);
        options.append(option);
    }

    auto *spacer = new MStylableWidget(page);
    spacer->setStyleName(QStringLiteral("CommonLargeSpacer"));
    spacer->setContentsMargins(0, 0, 0, 0);
    pagePolicy->addItem(spacer);

    auto *groupLayout = new MLayout;
    auto *groupPolicy = new MLinearLayoutPolicy(groupLayout, Qt::Vertical);
    auto *group = new MButtonGroup(page);
    // The sources are visible only while the mentions key is on.
    const bool sourcesShown = values.value(MentionsKey);
    QList<MButton *> sources;
    const struct {
        const char *titleId;
        QString key;
    } choices[] = {{"qtn_twit_notifications_mentions_from_followings", NotificationKeys.at(3)},
                   {"qtn_twit_notifications_mentions_from_anyone", NotificationKeys.at(4)}};
    for (const auto &choice : choices) {
        MButton *source = bareSwitch(page, choice.key, optionsOn, values.value(choice.key), account);
        source->setText(qtTrId(choice.titleId));
        source->setVisible(sourcesShown);
        source->setViewType(MButton::groupType);
        groupPolicy->addItem(source, Qt::AlignHCenter);
        // The button id is the key's hash cast to int, tying each id to its key rather than its
        // position.
        group->addButton(source, int(qHash(choice.key)));
        sources.append(source);
    }
    // With exactly two choices, first and last are different buttons and get the top and bottom
    // split styles.
    sources.first()->setStyleName(QStringLiteral("CommonTopSplitButtonInverted"));
    sources.last()->setStyleName(QStringLiteral("CommonBottomSplitButtonInverted"));
    // Toggling the mentions switch shows or hides both sources at once, matching sourcesShown's
    // rule at build time.
    QObject::connect(options.last(), &MButton::toggled, [sources](bool on) {
        for (MButton *source : sources)
            source->setVisible(on);
    });
    // The main switch enables or disables all four switches together; the copies of the lists are
    // captured, the buttons themselves shared.
    QObject::connect(mainSwitch, &MButton::toggled, [options, sources](bool on) {
        for (MButton *option : options + sources)
            option->setEnabled(on);
    });
    pagePolicy->addItem(groupLayout, Qt::AlignHCenter);

    // A stretch at the end keeps the content at the top of the page.
    pagePolicy->insertStretch(-1, 4);
    page->setLayout(pageLayout);
    return page;
}


} // namespace

// Installs the twitter catalogue and makes it the default locale, then loads the account; the
// BareAccount comes back as an opaque pointer for benchBarePage.
void *benchBareOpen()
{
    MLocale locale;
    locale.installTrCatalog(QStringLiteral("twitter"));
    MLocale::setDefault(locale);
    auto *bare = new BareAccount;
    bare->open();
    return bare;
}

QGraphicsWidget *benchBarePage(void *account)
{
    // The pointer must come from benchBareOpen, as nothing checks its type.
    return bareOpen(*static_cast<BareAccount *>(account));
}
