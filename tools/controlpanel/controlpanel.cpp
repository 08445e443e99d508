/*
 * Ties the registry, the loader and one window together. Construction reads the entries and
 * installs the translation catalogues. The build methods turn an applet or a category into a
 * widget, and the open methods put that widget in the window and show it. Every failure goes
 * through fail(), which fills the optional error text and Failure kind and returns null. Callers
 * can then tell a wrong name (NotFound) from an applet that cannot be shown (Unavailable) or a
 * page that may not be left (Refused).
 */
#include "controlpanel.h"

#include "categorypage.h"
#include "panelwindow.h"

#include <dcpappletif.h>
#include <dcpbrief.h>
#include <dcpstylablewidget.h>
#include <mlocale.h>

namespace {

// With T as void, the open methods use it only to set the error and kind; its null result is
// discarded.
template <typename T>
T *fail(QString *error, ControlPanel::Failure *failure, ControlPanel::Failure kind, const QString &message)
{
    if (error)
        *error = message;
    if (failure)
        *failure = kind;
    return nullptr;
}

}

ControlPanel::ControlPanel(QObject *parent)
    : ControlPanel(AppletRegistry::defaultDirectories(), AppletLoader::defaultDirectories(), parent)
{
}

ControlPanel::ControlPanel(const QStringList &entryDirectories, const QStringList &appletDirectories,
                           QObject *parent)
    : QObject(parent), applets(entryDirectories), plugins(appletDirectories)
{
    // Done at construction, so every title and category header built later is translated; only
    // catalogues named by some entry are installed.
    installCatalogues();
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::installCatalogues()
{
    MLocale locale;
    locale.installTrCatalog(QStringLiteral("controlpanel"));
    for (const QString &catalogue : applets.catalogues())
        locale.installTrCatalog(catalogue);
    // The installed catalogues take effect only once this locale becomes the default.
    MLocale::setDefault(locale);
}

const AppletRegistry &ControlPanel::registry() const
{
    return applets;
}

AppletLoader &ControlPanel::loader()
{
    return plugins;
}

PanelWindow *ControlPanel::window()
{
    // Created on first use and owned here, so building pages alone never creates a window.
    if (!panelWindow)
        panelWindow.reset(new PanelWindow);
    return panelWindow.data();
}

DcpStylableWidget *ControlPanel::buildAppletPage(const QString &name, QString *error, Failure *failure)
{
    const AppletEntry entry = applets.entry(name);
    if (!entry.isValid()) {
        // The error lists the names that could be opened, for example "(applets with a page: a,
        // b)", or "none".
        QStringList pages;
        for (const AppletEntry &known : applets.entries()) {
            if (known.part() == AppletEntry::Page)
                pages << known.name();
        }
        return fail<DcpStylableWidget>(error, failure, NotFound,
                                       QStringLiteral("no applet named \"%1\" (applets with a page: %2)")
                                           .arg(name, pages.isEmpty() ? QStringLiteral("none") : pages.join(", ")));
    }
    if (entry.part() != AppletEntry::Page) {
        return fail<DcpStylableWidget>(error, failure, Unavailable,
                                       QStringLiteral("%1 is a brief, shown in the category %2; it has no page")
                                           .arg(name, entry.category()));
    }
    QString reason;
    DcpAppletIf *applet = plugins.load(entry.appletFile(), &reason);
    if (!applet)
        return fail<DcpStylableWidget>(error, failure, Unavailable, name + QLatin1String(": ") + reason);
    DcpStylableWidget *page = applet->constructStylableWidget(0);
    // A null page from the plug-in counts as Unavailable rather than NotFound, since the entry
    // itself was found.
    if (!page) {
        return fail<DcpStylableWidget>(error, failure, Unavailable,
                                       QStringLiteral("%1: the plug-in %2 made no page").arg(name, entry.appletFile()));
    }
    // NoFailure is set only on success; the error text is left as it was.
    if (failure)
        *failure = NoFailure;
    return page;
}

CategoryPage *ControlPanel::buildCategoryPage(const QString &category, QString *error, QStringList *warnings,
                                              Failure *failure)
{
    const QList<AppletEntry> listed = applets.category(category);
    if (listed.isEmpty()) {
        const QStringList known = applets.categories();
        return fail<CategoryPage>(error, failure, NotFound,
                                  QStringLiteral("no applet is listed in the category \"%1\" (categories: %2)")
                                      .arg(category, known.isEmpty() ? QStringLiteral("none") : known.join(", ")));
    }
    QVector<CategoryPage::Row> rows;
    QStringList problems;
    // Page entries need no plug-in here; only brief entries are loaded, in the category's order.
    for (const AppletEntry &entry : listed) {
        if (entry.part() == AppletEntry::Page) {
            rows.append({entry.name(), entry.title(), nullptr});
            continue;
        }
        QString reason;
        DcpAppletIf *applet = plugins.load(entry.appletFile(), &reason);
        DcpBrief *brief = applet ? applet->constructBrief(0) : nullptr;
        // A failing brief does not stop the page. With briefs a, b and c where b fails, the page
        // shows a and c, and the warnings hold b's reason.
        if (!applet)
            problems << entry.name() + QLatin1String(": ") + reason;
        else if (!brief)
            problems << QStringLiteral("%1: the plug-in %2 made no brief").arg(entry.name(), entry.appletFile());
        else
            rows.append({entry.name(), QString(), brief});
    }
    if (warnings)
        *warnings = problems;
    // The warnings are already filled. Only when no row at all is left is the category
    // Unavailable, with every reason joined by "; ".
    if (rows.isEmpty())
        return fail<CategoryPage>(error, failure, Unavailable, problems.join(QLatin1String("; ")));
    if (failure)
        *failure = NoFailure;
    return new CategoryPage(category, rows);
}

bool ControlPanel::openApplet(const QString &name, QString *error, Failure *failure)
{
    // Checked before building, so a refused switch loads no plug-in.
    if (!window()->mayLeavePage()) {
        fail<void>(error, failure, Refused, QStringLiteral("the page shown may not be left now"));
        return false;
    }
    DcpStylableWidget *page = buildAppletPage(name, error, failure);
    if (!page)
        return false;
    window()->setPage(page);
    // What a screen reader announces for the window, and what a window list shows.
    window()->setWindowTitle(applets.entry(name).title());
    window()->show();
    return true;
}

bool ControlPanel::openCategory(const QString &category, QString *error, QStringList *warnings, Failure *failure)
{
    if (!window()->mayLeavePage()) {
        fail<void>(error, failure, Refused, QStringLiteral("the page shown may not be left now"));
        return false;
    }
    CategoryPage *page = buildCategoryPage(category, error, warnings, failure);
    if (!page)
        return false;
    // Queued: the click that asks comes from inside the page that opening another one deletes.
    connect(page, &CategoryPage::appletRequested, this,
            [this](const QString &name) { openApplet(name); }, Qt::QueuedConnection);
    window()->setPage(page);
    // The window title is the category id translated, the same text as the page's header.
    window()->setWindowTitle(qtTrId(category.toUtf8().constData()));
    window()->show();
    return true;
}
