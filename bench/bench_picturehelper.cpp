// PictureHelper::getMetadata against the libexif calls it needs for the
// orientation, made directly: the same loader, the same options and the same
// lookup in the primary image's directory. The photos are made on the spot:
// small JPEGs, one recording orientation 6, one without EXIF. Both sides read
// the file from the page cache each time, as a client showing a list of
// pictures does.

#include "bench.h"
#include "picturehelper.h"
#include "samplephoto.h"
#include "timing.h"

#include <QFile>
#include <QTemporaryDir>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <cstdio>

namespace {

const char About[] =
    "PictureHelper::getMetadata vs the same libexif calls made directly\n"
    "Both sides read a photo's EXIF orientation: exif_loader_write_file, exif_data_load_data without\n"
    "following the standard's fix-ups, the orientation of the primary image's directory.";

const int CallsPerSample = 20;

// Keeps the compiler from dropping the reads.
volatile int sink = 0;

Q_NEVER_INLINE int ours(const QString &fileName)
{
    PictureHelper::Orientation orientation;
    PictureHelper::getMetadata(fileName, orientation);
    return orientation;
}

// The least for the same answer: the EXIF block as the loader finds it, the
// entries as the file records them (following the standard, libexif would
// fill in missing ones), the tag of the primary image's directory.
Q_NEVER_INLINE int bare(const char *fileName)
{
    ExifLoader *loader = exif_loader_new();
    exif_loader_write_file(loader, fileName);
    const unsigned char *buffer = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &buffer, &size);
    int value = -1;
    if (buffer && size) {
        ExifData *data = exif_data_new();
        exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data, buffer, size);
        if (ExifEntry *entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION))
            value = exif_get_short(entry->data, exif_data_get_byte_order(data));
        exif_data_unref(data);
    }
    exif_loader_unref(loader);
    return value;
}

void run(Bench &bench)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray content;
        int orientation; // what both sides must read
    } photos[] = {
        {"EXIF 6", SamplePhoto::photo(6), 6},
        {"no EXIF", SamplePhoto::picture(), -1},
    };
    const int rounds = bench.rounds(2000, 200);

    std::printf("%d calls per sample, 20 warm-up rounds\n\n", CallsPerSample);
    if (!bench.profiling())
        std::printf("%-10s %7s %10s %10s %10s %22s\n", "photo", "rounds", "ours (us)", "bare (us)", "ours/bare",
                    "paired (p10-p90)");
    std::vector<PairedSamples> results;
    for (const auto &photo : photos) {
        const QString fileName = dir.filePath(QString::fromLatin1(photo.name).replace(QLatin1Char(' '), '-') +
                                              QStringLiteral(".jpg"));
        QString error;
        Bench::check(SamplePhoto::save(fileName, photo.content, &error),
                     QStringLiteral("cannot write %1: %2").arg(fileName, error));
        const QByteArray encoded = QFile::encodeName(fileName);
        Bench::checkSame(QStringLiteral("the orientation of the photo with %1").arg(QLatin1String(photo.name)),
                         QString::number(ours(fileName)), QString::number(bare(encoded.constData())));
        Bench::check(ours(fileName) == photo.orientation,
                     QStringLiteral("both sides read %1 from the photo with %2, not %3")
                         .arg(ours(fileName))
                         .arg(QLatin1String(photo.name))
                         .arg(photo.orientation));

        PairedSamples samples;
        samples.measure(
            20, rounds,
            [&] {
                const auto start = Timing::Clock::now();
                for (int i = 0; i < CallsPerSample; ++i)
                    sink = sink + ours(fileName);
                return Timing::nsSince(start) / CallsPerSample;
            },
            [&] {
                const auto start = Timing::Clock::now();
                for (int i = 0; i < CallsPerSample; ++i)
                    sink = sink + bare(encoded.constData());
                return Timing::nsSince(start) / CallsPerSample;
            });
        if (!bench.profiling())
            std::printf("%-10s %7d %10.2f %10.2f %9.3fx %22s\n", photo.name, samples.rounds(),
                        samples.oursMedian() / 1e3, samples.bareMedian() / 1e3, samples.ratio(),
                        qPrintable(samples.pairedText()));
        results.push_back(samples);
    }
    std::printf("\n");
    for (size_t i = 0; i < results.size(); ++i)
        bench.report(QStringLiteral("orientation, photo with %1").arg(QLatin1String(photos[i].name)),
                     Goal::atMost(1.10), results[i]);
}

} // namespace

BENCH_MAIN(About, Bench::Plain, nullptr, run)
