// Cost of PictureHelper::getMetadata against a bare libexif read of the same
// file (exif_data_new_from_file, exif_data_get_entry, exif_get_short),
// measured side by side in one run.
//
//   bench_picturehelper           full run, prints medians and ours/bare ratios
//   bench_picturehelper --quick   fewer rounds (a smoke run; numbers are noisier)
//
// The photos are made on the spot: small JPEGs, one recording orientation 6,
// one without EXIF. Both sides read the file from the page cache each time, as
// a client does that shows a list of pictures.

#include "picturehelper.h"
#include "samplephoto.h"
#include "timing.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <libexif/exif-data.h>

#include <cstdio>
#include <cstring>

namespace {

const int CallsPerSample = 20;

// Keeps the compiler from dropping the reads.
volatile int sink = 0;

Q_NEVER_INLINE int ours(const QString &fileName)
{
    PictureHelper::Orientation orientation;
    PictureHelper::getMetadata(fileName, orientation);
    return orientation;
}

Q_NEVER_INLINE int bare(const QByteArray &fileName)
{
    ExifData *data = exif_data_new_from_file(fileName.constData());
    if (!data)
        return -1;
    int value = -1;
    if (ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION))
        value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    exif_data_unref(data);
    return value;
}

struct Samples
{
    std::vector<double> ours, bare, ratios; // ns per call, ns per call, ours/bare of the same round
};

Samples measure(const QString &fileName, int rounds)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    auto timeOurs = [&] {
        const auto start = Timing::Clock::now();
        for (int i = 0; i < CallsPerSample; ++i)
            sink = sink + ours(fileName);
        return Timing::nsSince(start) / CallsPerSample;
    };
    auto timeBare = [&] {
        const auto start = Timing::Clock::now();
        for (int i = 0; i < CallsPerSample; ++i)
            sink = sink + bare(encoded);
        return Timing::nsSince(start) / CallsPerSample;
    };
    Samples samples;
    for (int round = -20; round < rounds; ++round) { // 20 warm-up rounds
        double o, b;
        // Alternating which side goes first, so drift and cache warmth affect both alike.
        if (round % 2 == 0) {
            o = timeOurs();
            b = timeBare();
        } else {
            b = timeBare();
            o = timeOurs();
        }
        if (round < 0)
            continue;
        samples.ours.push_back(o);
        samples.bare.push_back(b);
        samples.ratios.push_back(o / b);
    }
    return samples;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
            return 2;
        }
    }

    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray content;
        int orientation; // what both sides must read
    } photos[] = {
        {"EXIF 6", SamplePhoto::photo(6), 6},
        {"no EXIF", SamplePhoto::picture(), -1},
    };

    std::printf("PictureHelper::getMetadata vs bare libexif (exif_data_new_from_file + get_entry + get_short)\n"
                "load average %s, %d calls per sample\n\n",
                qPrintable(Timing::loadAverage()), CallsPerSample);
    std::printf("%-10s %7s %10s %10s %10s %9s\n", "photo", "samples", "ours (us)", "bare (us)", "ours/bare",
                "(paired)");
    for (const auto &photo : photos) {
        const QString fileName = dir.filePath(QString::fromLatin1(photo.name).replace(QLatin1Char(' '), '-') +
                                              QStringLiteral(".jpg"));
        QString error;
        if (!SamplePhoto::save(fileName, photo.content, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(fileName), qPrintable(error));
            return 1;
        }
        if (ours(fileName) != photo.orientation || bare(QFile::encodeName(fileName)) != photo.orientation) {
            std::fprintf(stderr, "the two sides disagree on %s\n", photo.name);
            return 1;
        }
        const Samples s = measure(fileName, quick ? 200 : 2000);
        const double o = Timing::median(s.ours), b = Timing::median(s.bare);
        std::printf("%-10s %7zu %10.2f %10.2f %9.3fx %8.3fx\n", photo.name, s.ours.size(), o / 1e3, b / 1e3, o / b,
                    Timing::median(s.ratios));
    }
    std::printf("\nours: QuillMetadata reads the first EXIF block with libexif's loader, the primary image's\n"
                "      directory only, without filling in entries the file lacks\n");
    return 0;
}
