// The aligned timer's schedule files: what the timers of other processes publish in
// $XDG_RUNTIME_DIR/alignedtimer/. Each input is split at NUL bytes (which no schedule file holds) into up
// to four files of a live process (this one, under thread numbers no thread of it has); then a timer
// starts with a fresh schedule, which reads the whole directory and groups those windows with its own,
// and stops again.
#include "fuzzapplication.h"

#include <qsystemalignedtimer.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const int MaxFiles = 4;
QTemporaryDir *runtime = nullptr;
QString schedules;

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    runtime = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-schedule-XXXXXX"));
    if (!runtime->isValid() || !QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        std::abort();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    schedules = runtime->path() + QStringLiteral("/alignedtimer");
    if (!QDir().mkpath(schedules))
        std::abort();
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> contents =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)).split('\0').mid(0, MaxFiles);
    QStringList files;
    for (int i = 0; i < contents.size(); ++i) {
        files << schedules + QStringLiteral("/%1.%2").arg(::getpid()).arg(4000000000u + uint(i));
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents.at(i)) != contents.at(i).size())
            std::abort();
    }
    {
        QtMobility::QSystemAlignedTimer timer;
        timer.setMinimumInterval(1);
        timer.setMaximumInterval(3);
        timer.start();
        timer.stop();
    }
    for (const QString &file : qAsConst(files))
        QFile::remove(file);
    return 0;
}
