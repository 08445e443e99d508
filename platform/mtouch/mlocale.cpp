#include "mlocale.h"

#include "mcatalogueregistry.h"

namespace {

// A name is a file name without its directory or suffix.
bool validName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

MLocale::MLocale(QObject *parent)
    : QObject(parent)
    , catalogues(MCatalogueRegistry::instance()->defaults())
{
}

MLocale::MLocale(const MLocale &other, QObject *parent)
    : QObject(parent)
    , catalogues(other.catalogues)
{
}

MLocale::~MLocale() = default;

void MLocale::installTrCatalog(const QString &name)
{
    if (!validName(name)) {
        qWarning("MLocale::installTrCatalog: \"%s\" is not a catalogue name", qPrintable(name));
        return;
    }
    if (!catalogues.contains(name))
        catalogues.append(name);
}

void MLocale::removeTrCatalog(const QString &name)
{
    catalogues.removeAll(name);
}

QStringList MLocale::trCatalogs() const
{
    return catalogues;
}

void MLocale::setDefault(const MLocale &locale)
{
    // Catalogues once loaded stay with the application: plug-ins that made
    // their locales from an older default keep each other's translations.
    MCatalogueRegistry::instance()->setDefaults(locale.catalogues);
}

QStringList MLocale::defaultTrCatalogs()
{
    return MCatalogueRegistry::instance()->defaults();
}
