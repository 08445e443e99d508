#include "mcatalogueregistry.h"

#include <installlayout.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

Q_GLOBAL_STATIC(MCatalogueRegistry, registry)

MCatalogueRegistry *MCatalogueRegistry::instance()
{
    return registry();
}

QStringList MCatalogueRegistry::defaults() const
{
    QMutexLocker locker(&lock);
    return defaultNames;
}

void MCatalogueRegistry::setDefaults(const QStringList &names)
{
    QMutexLocker locker(&lock);
    defaultNames = names;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        qWarning("MLocale::setDefault: no application yet; catalogues are loaded by the next setDefault");
        return;
    }
    for (const QString &name : names) {
        // The translator lives as long as the application (a child of it).
        if (installed.value(name))
            continue;
        QTranslator *translator = load(name);
        if (!translator) {
            if (!reportedMissing.contains(name)) {
                reportedMissing.insert(name);
                qWarning("MLocale: translation catalogue \"%s\" not found", qPrintable(name));
            }
            continue;
        }
        translator->setParent(application);
        QCoreApplication::installTranslator(translator);
        installed.insert(name, translator);
    }
}

QTranslator *MCatalogueRegistry::load(const QString &name) const
{
    // The catalogues installed with this library, wherever the tree is, or this build's.
    const QStringList directories = InstallLayout::searchPath(
        "MLOCALE_CATALOGUE_PATH", {InstallLayout::ofLibrary().path(InstallLayout::Catalogues)});
    for (const QString &directory : directories) {
        if (directory.isEmpty() || !QDir(directory).exists())
            continue;
        // "<name>_<language>.qm" for the user's languages, then "<name>.qm";
        // without an explicit suffix the last step would look for "<name>".
        auto *translator = new QTranslator;
        if (translator->load(QLocale(), name, QStringLiteral("_"), directory, QStringLiteral(".qm"))
            && !translator->isEmpty())
            return translator;
        delete translator;
    }
    return nullptr;
}
