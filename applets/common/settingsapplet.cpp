/*
 * Applet base for each plug-in: the constructor adds the plug-in's catalogue to the default
 * locale, and title() translates the stored id.
 */
#include "settingsapplet.h"

#include <dcpstylablewidget.h>
#include <mlocale.h>

SettingsApplet::SettingsApplet(const QString &catalogue, const char *titleId)
    : titleId(titleId)
{
    // The default locale keeps the catalogues of every plug-in of the process.
    MLocale locale;
    locale.installTrCatalog(catalogue);
    MLocale::setDefault(locale);
}

SettingsApplet::~SettingsApplet() = default;

void SettingsApplet::init()
{
}

QString SettingsApplet::title() const
{
    return titleId ? qtTrId(titleId) : QString();
}

QVector<QAction *> SettingsApplet::viewMenuItems()
{
    return {};
}

DcpStylableWidget *SettingsApplet::keptPage(const std::function<DcpStylableWidget *()> &make)
{
    // QPointer goes null when the control panel deletes the page, so the next call makes a fresh
    // one.
    if (!page)
        page = make();
    return page;
}
