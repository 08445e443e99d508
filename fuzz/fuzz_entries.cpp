// The control panel's registration entries: the INI files (*.desktop) that make applets known. Each input
// is split at NUL bytes into up to three entries of one directory, which the control panel's registry
// reads; then what the panel takes from them: names, categories in order, titles, catalogue names.
// Each input has a directory of its own, so that no file is ever read from QSettings' cache.
#include "fuzzapplication.h"

#include <appletregistry.h>
#include <mlocale.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const int MaxEntries = 3;
QTemporaryDir *root = nullptr;
quint64 runs = 0;

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-entries-XXXXXX"));
    if (!root->isValid())
        std::abort();
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString directory = root->path() + QStringLiteral("/%1").arg(++runs);
    if (!QDir().mkpath(directory))
        std::abort();
    const QList<QByteArray> contents =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)).split('\0').mid(0, MaxEntries);
    for (int i = 0; i < contents.size(); ++i) {
        QFile file(directory + QStringLiteral("/entry%1.desktop").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents.at(i)) != contents.at(i).size())
            std::abort();
    }
    {
        const AppletRegistry registry({directory});
        MLocale locale;
        for (const AppletEntry &entry : registry.entries()) {
            entry.title();
            entry.partName();
            locale.installTrCatalog(entry.catalogue());
            if (!registry.entry(entry.name()).isValid())
                std::abort();
        }
        for (const QString &category : registry.categories())
            registry.category(category);
        registry.errors();
    }
    QDir(directory).removeRecursively();
    return 0;
}
