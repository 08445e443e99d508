/*
 * Builds the list of known applets once, at construction. Each directory is read in the given
 * order, and each readable *.desktop file in it is parsed by AppletEntry::fromFile. The usable
 * entries are kept and then sorted by name. Each failure is kept as a line of text for errors(),
 * and the query methods only scan the kept entries.
 */
#include "appletregistry.h"

#include <installlayout.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QStringList AppletRegistry::defaultDirectories()
{
    // The entries installed with this program, wherever the tree is, or this build's: never both.
    return InstallLayout::searchPath("DCP_ENTRY_PATH", {InstallLayout::ofProgram().path(InstallLayout::AppletEntries)});
}

AppletRegistry::AppletRegistry()
    : AppletRegistry(defaultDirectories())
{
}

AppletRegistry::AppletRegistry(const QStringList &directories)
    : searched(directories)
{
    // Reading in order means the first directory that has a name wins: the duplicate check in
    // read() sees only entries from earlier files.
    for (const QString &directory : directories)
        read(directory);
    // Sorting after all reads matters to category(), whose stable sort relies on name order to
    // break ties.
    std::sort(known.begin(), known.end(),
              [](const AppletEntry &a, const AppletEntry &b) { return a.name() < b.name(); });
}

void AppletRegistry::read(const QString &directory)
{
    const QDir dir(directory);
    // A directory of the search path that does not exist holds no entries; that is no fault.
    if (!dir.exists())
        return;
    // QDir::Name sorts the files, so within one directory the alphabetically first file with a
    // duplicated name is the one kept.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                          QDir::Name);
    for (const QFileInfo &file : files) {
        QString error;
        const AppletEntry found = AppletEntry::fromFile(file.absoluteFilePath(), &error);
        if (!found.isValid()) {
            problems << error;
            continue;
        }
        // Each lookup is a linear scan, so reading n entries costs about n²/2 name comparisons.
        const AppletEntry earlier = entry(found.name());
        if (earlier.isValid()) {
            problems << QStringLiteral("%1: the name %2 is taken by %3")
                            .arg(found.filePath(), found.name(), earlier.filePath());
            continue;
        }
        known << found;
    }
}

QList<AppletEntry> AppletRegistry::entries() const
{
    return known;
}

AppletEntry AppletRegistry::entry(const QString &name) const
{
    for (const AppletEntry &candidate : known) {
        if (candidate.name() == name)
            return candidate;
    }
    return AppletEntry();
}

QList<AppletEntry> AppletRegistry::category(const QString &category) const
{
    QList<AppletEntry> listed;
    // An empty id returns nothing, so entries without a category never form a group of their own.
    if (category.isEmpty())
        return listed;
    for (const AppletEntry &candidate : known) {
        if (candidate.category() == category)
            listed << candidate;
    }
    // Entries are kept by name, so a stable sort leaves equal orders by name.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const AppletEntry &a, const AppletEntry &b) { return a.order() < b.order(); });
    return listed;
}

QStringList AppletRegistry::categories() const
{
    QStringList ids;
    for (const AppletEntry &candidate : known) {
        // Repeats are skipped and the list is then sorted: categories "b", "a", "b" give "a", "b".
        if (!candidate.category().isEmpty() && !ids.contains(candidate.category()))
            ids << candidate.category();
    }
    ids.sort();
    return ids;
}

QStringList AppletRegistry::catalogues() const
{
    QStringList names;
    // Not sorted: each catalogue appears once, in the name order of the first entry that names it.
    for (const AppletEntry &candidate : known) {
        if (!candidate.catalogue().isEmpty() && !names.contains(candidate.catalogue()))
            names << candidate.catalogue();
    }
    return names;
}

QStringList AppletRegistry::errors() const
{
    return problems;
}

QStringList AppletRegistry::directories() const
{
    return searched;
}
