// Cost of opening the Twitter notification page through its plug-in against
// building the same widget tree straight from the touch widgets and bare
// libaccounts-qt, measured side by side in one run.
//
//   bench_applets                 full run, prints medians and ours/bare ratios
//   bench_applets --quick         fewer samples (a smoke run; numbers are noisier)
//   bench_applets --open=ours|bare  one timed open in this process, printed on
//                                 one line (what the first-open samples run)
//
// Ours is what the control panel does: QPluginLoader loads libtwnotifyapplet.so,
// the applet installs its catalogue, and constructStylableWidget() builds the
// page, whose account adapter finds the Twitter account and reads the five
// notification keys. Bare installs the same catalogue through MLocale, finds
// the account with a plain Accounts::Manager, reads its enabled flag and the
// same five keys with valueAsBool(key, true), and builds the same widgets,
// layouts and button group, each switch connected to a write of its key.
//
// Two figures:
//   first open     in a fresh process: the program runs itself once per sample
//                  and side (--open=...), which times from before the load to
//                  the finished page, after QApplication is up
//   repeated open  in this process, the plug-in loaded and the adapter made:
//                  the page built and deleted again (the deletion untimed);
//                  bare keeps its Manager and account the same way
//
// Everything runs inside a private Sandbox: its own session bus and an account
// store holding one Twitter account, made before the timing starts.

#include "accountbench.h"
#include "quietlog.h"
#include "sandbox.h"
#include "timing.h"

#include <dcpappletif.h>
#include <dcpstylablewidget.h>
#include <mbutton.h>
#include <mbuttongroup.h>
#include <mlabel.h>
#include <mlayout.h>
#include <mlinearlayoutpolicy.h>
#include <mlistitem.h>
#include <mlocale.h>
#include <mseparator.h>

#include <Accounts/Account>
#include <Accounts/Manager>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString TwitterProvider = QStringLiteral("twitter");
const QString PluginFile = QStringLiteral("libtwnotifyapplet.so");

const QString MainKey = QStringLiteral("tw-notif-main");
const QString MentionsKey = QStringLiteral("tw-notif-mention");
const QStringList NotificationKeys = {
    MainKey, QStringLiteral("tw-notif-msg"), MentionsKey,
    QStringLiteral("tw-notif-followed"), QStringLiteral("tw-notif-anyone"),
};
// The first three are stored; the sources never are, as on a fresh account.
const int StoredKeys = 3;

// ---------------------------------------------------------------------------
// Our side

QString pluginPath()
{
    for (const QString &dir : qEnvironmentVariable("DCP_APPLET_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(QDir(dir).filePath(PluginFile)))
            return QDir(dir).filePath(PluginFile);
    }
    return QString();
}

DcpAppletIf *loadApplet(const QString &path)
{
    QPluginLoader loader(path);
    return qobject_cast<DcpAppletIf *>(loader.instance());
}

Q_NEVER_INLINE QGraphicsWidget *oursOpen(DcpAppletIf *applet)
{
    return applet->constructStylableWidget(0);
}

// ---------------------------------------------------------------------------
// The bare side

// The account as a bare client keeps it: its Manager and the last Twitter account.
struct BareAccount
{
    std::unique_ptr<Accounts::Manager> manager;
    Accounts::Account *account = nullptr;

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

Q_NEVER_INLINE QGraphicsWidget *bareOpen(BareAccount &bare)
{
    Accounts::Account *account = bare.account;
    if (!account)
        return nullptr;
    account->selectService();
    const bool enabled = account->enabled();
    QMap<QString, bool> values;
    for (const QString &key : NotificationKeys)
        values.insert(key, account->valueAsBool(key, true));
    const bool optionsOn = enabled && values.value(MainKey);

    auto *page = new MStylableWidget;
    auto *pageLayout = new MLayout;
    auto *pagePolicy = new MLinearLayoutPolicy(pageLayout, Qt::Vertical);

    auto *header = new MLayout;
    auto *headerPolicy = new MLinearLayoutPolicy(header, Qt::Horizontal);
    auto *title = new MLabel(qtTrId("qtn_twit_twitter_notifications"), page);
    title->setStyleName(QStringLiteral("CommonHeaderInverted"));
    title->setWordWrap(true);
    headerPolicy->addItem(title, Qt::AlignVCenter);
    MButton *mainSwitch = bareSwitch(page, MainKey, enabled, values.value(MainKey), account);
    mainSwitch->setViewType(MButton::switchType);
    mainSwitch->setStyleName(QStringLiteral("CommonRightSwitchInverted"));
    headerPolicy->addItem(mainSwitch, Qt::AlignLeft | Qt::AlignVCenter);
    pagePolicy->addItem(header);

    auto *separator = new MSeparator(page, Qt::Horizontal);
    separator->setStyleName(QStringLiteral("CommonHeaderDividerInverted"));
    pagePolicy->addItem(separator);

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
        group->addButton(source, int(qHash(choice.key)));
        sources.append(source);
    }
    sources.first()->setStyleName(QStringLiteral("CommonTopSplitButtonInverted"));
    sources.last()->setStyleName(QStringLiteral("CommonBottomSplitButtonInverted"));
    QObject::connect(options.last(), &MButton::toggled, [sources](bool on) {
        for (MButton *source : sources)
            source->setVisible(on);
    });
    QObject::connect(mainSwitch, &MButton::toggled, [options, sources](bool on) {
        for (MButton *option : options + sources)
            option->setEnabled(on);
    });
    pagePolicy->addItem(groupLayout, Qt::AlignHCenter);

    pagePolicy->insertStretch(-1, 4);
    page->setLayout(pageLayout);
    return page;
}

void installBareCatalogue()
{
    MLocale locale;
    locale.installTrCatalog(QStringLiteral("twitter"));
    MLocale::setDefault(locale);
}

// ---------------------------------------------------------------------------

// What a built page shows, for checking that both sides build the same:
// every label and button text and every button's key and state, in order.
QString describe(QGraphicsWidget *page)
{
    if (!page)
        return QStringLiteral("no page");
    QStringList parts;
    std::function<void(QGraphicsItem *)> walk = [&](QGraphicsItem *item) {
        QGraphicsObject *object = item->toGraphicsObject();
        if (auto *label = qobject_cast<MLabel *>(object))
            parts << QStringLiteral("label \"%1\"").arg(label->text());
        if (auto *button = qobject_cast<MButton *>(object)) {
            parts << QStringLiteral("button %1 \"%2\" %3%4%5")
                         .arg(button->objectName(), button->text(),
                              QLatin1String(button->isEnabled() ? "enabled" : "disabled"),
                              QLatin1String(button->isChecked() ? " checked" : ""),
                              QLatin1String(button->isVisibleTo(page) ? "" : " hidden"));
        }
        for (QGraphicsItem *child : item->childItems())
            walk(child);
    };
    walk(page);
    parts.sort();
    return parts.join(QLatin1String("; "));
}

// One timed open in this (fresh) process, printed as "<ns> <description>".
int openOnce(const QString &side)
{
    QGraphicsWidget *page = nullptr;
    double ns = 0;
    if (side == QLatin1String("ours")) {
        const QString path = pluginPath();
        const auto start = Timing::Clock::now();
        DcpAppletIf *applet = loadApplet(path);
        page = applet ? oursOpen(applet) : nullptr;
        ns = Timing::nsSince(start);
    } else {
        BareAccount bare;
        const auto start = Timing::Clock::now();
        installBareCatalogue();
        bare.open();
        page = bareOpen(bare);
        ns = Timing::nsSince(start);
    }
    std::printf("%.0f %s\n", ns, qPrintable(describe(page)));
    delete page;
    return page ? 0 : 1;
}

// The same program, opening once on \a side in a process of its own.
bool openInChild(const char *program, const QString &side, double *ns, QString *description)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(program), {QStringLiteral("--open=") + side});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s open in a child process failed\n", qPrintable(side));
        return false;
    }
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    bool ok = false;
    *ns = line.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    *description = line.section(QLatin1Char(' '), 1);
    return ok;
}

void printRow(const char *name, const PairedSamples &s)
{
    std::printf("%-15s %7d %11.3f %11.3f %9.3fx %8.3fx\n", name, s.rounds(), s.oursMedian() / 1e6,
                s.bareMedian() / 1e6, s.ratio(), s.pairedRatio());
}

struct Options
{
    bool quick = false;
    QString open; // "ours", "bare" or empty

    bool parse(int argc, char **argv)
    {
        bool usage = false;
        for (int i = 1; i < argc; ++i) {
            if (!std::strcmp(argv[i], "--quick"))
                quick = true;
            else if (!std::strncmp(argv[i], "--open=", 7))
                open = QString::fromLatin1(argv[i] + 7);
            else
                usage = true;
        }
        if (!open.isEmpty() && open != QLatin1String("ours") && open != QLatin1String("bare"))
            usage = true;
        if (usage)
            std::fprintf(stderr, "usage: %s [--quick | --open=ours|bare]\n", argv[0]);
        return !usage;
    }
};

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!options.parse(argc, argv))
        return 2;

    // A first-open sample: the parent's sandbox, store and directories are inherited.
    if (!options.open.isEmpty()) {
        QuietLog::install();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QuietLog::setQuiet(true);
        return openOnce(options.open);
    }

    Sandbox sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietLog::install();
    QApplication app(argc, argv);
    QuietLog::setQuiet(true);

    const QString path = pluginPath();
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s is not in DCP_APPLET_PATH (%s)\n", qPrintable(PluginFile),
                     qgetenv("DCP_APPLET_PATH").constData());
        return 1;
    }

    printAccountHeader("Twitter notification page: plug-in (twnotifyapplet) vs the same widgets on bare libaccounts-qt",
                       sandbox.rootPath());

    // One Twitter account, enabled, with the first three keys stored.
    BenchStore store(sandbox.rootPath() + QStringLiteral("/store"));
    store.add(TwitterProvider, 1, [](Accounts::Account &account, int) {
        account.setDisplayName(QStringLiteral("tw-bench"));
        account.selectService();
        account.setEnabled(true);
        for (int k = 0; k < StoredKeys; ++k)
            account.setValue(NotificationKeys.at(k), k != 1);
    });
    std::printf("store with 1 Twitter account, %d of the %d keys stored; plug-in %s\n\n", StoredKeys,
                int(NotificationKeys.size()), qPrintable(path));

    // --- first open, fresh processes --------------------------------------------
    const int freshSamples = options.quick ? 6 : 30;
    PairedSamples fresh;
    QString oursShows, bareShows;
    for (int i = -1; i < freshSamples; ++i) { // the first round warms the file cache, untimed
        double ours = 0, bare = 0;
        const bool oursFirst = i % 2 == 0;
        if (oursFirst && !openInChild(argv[0], QStringLiteral("ours"), &ours, &oursShows))
            return 1;
        if (!openInChild(argv[0], QStringLiteral("bare"), &bare, &bareShows))
            return 1;
        if (!oursFirst && !openInChild(argv[0], QStringLiteral("ours"), &ours, &oursShows))
            return 1;
        if (oursShows != bareShows) {
            std::fprintf(stderr, "the two pages differ:\n  ours: %s\n  bare: %s\n", qPrintable(oursShows),
                         qPrintable(bareShows));
            return 1;
        }
        if (i >= 0) {
            fresh.ours.push_back(ours);
            fresh.bare.push_back(bare);
            fresh.ratios.push_back(ours / bare);
        }
    }

    // --- repeated open, this process --------------------------------------------
    DcpAppletIf *applet = loadApplet(path);
    BareAccount bare;
    installBareCatalogue();
    bare.open();
    QGraphicsWidget *oursPage = oursOpen(applet);
    QGraphicsWidget *barePage = bareOpen(bare);
    const bool same = describe(oursPage) == describe(barePage) && describe(oursPage) == oursShows;
    delete oursPage;
    delete barePage;
    if (!same) {
        std::fprintf(stderr, "the pages built in this process differ from each other or from the children's\n");
        return 1;
    }
    // Both sides in turn, each page deleted after its timing; the order
    // alternates, and events are delivered between rounds, untimed.
    auto timed = [](const std::function<QGraphicsWidget *()> &open) {
        const auto start = Timing::Clock::now();
        QGraphicsWidget *page = open();
        const double ns = Timing::nsSince(start);
        delete page;
        return ns;
    };
    const auto ours = [&] { return oursOpen(applet); };
    const auto bareSide = [&] { return bareOpen(bare); };
    PairedSamples repeated;
    const int rounds = options.quick ? 100 : 500;
    for (int round = -20; round < rounds; ++round) { // 20 warm-up rounds
        double o, b;
        if (round % 2 == 0) {
            o = timed(ours);
            b = timed(bareSide);
        } else {
            b = timed(bareSide);
            o = timed(ours);
        }
        QCoreApplication::processEvents();
        if (round < 0)
            continue;
        repeated.ours.push_back(o);
        repeated.bare.push_back(b);
        repeated.ratios.push_back(o / b);
    }

    std::printf("%-15s %7s %11s %11s %10s %9s\n", "open", "samples", "ours (ms)", "bare (ms)", "ours/bare",
                "(paired)");
    printRow("first", fresh);
    printRow("repeated", repeated);
    std::printf("\nfirst:    load + catalogue + account store + page, in a fresh process (one per sample)\n"
                "repeated: the page again, plug-in loaded and account held; deletion untimed\n");
    std::printf("%lu log messages dropped in this process\n", QuietLog::dropped());
    return 0;
}
