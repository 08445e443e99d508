// PictureHelper::getMetadata on real files: JPEG photos written here with an
// EXIF block laid out byte by byte, so the odd and the broken ones can be made
// as precisely as the sound ones.
#include "picturehelper.h"
#include "samplephoto.h"
#include "socialtest.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using Field = SamplePhoto::Field;

const int Unknown = PictureHelper::ORIENTATION_UNKNOWN;

// A sound block recording orientation 6, as the corrupt cases start from.
QByteArray exif6() { return SamplePhoto::exif({{SamplePhoto::OrientationTag, SamplePhoto::Short, 6}}); }

QByteArray patched(QByteArray data, int offset, const QByteArray &bytes)
{
    return data.replace(offset, bytes.size(), bytes);
}

QByteArray photoWith(const QByteArray &exif)
{
    return SamplePhoto::withExif(SamplePhoto::picture(), exif);
}

// Offsets in the block of exif6(): the TIFF header's directory offset, and the fields of the one entry.
const int DirectoryOffsetField = 10;
const int EntryCountField = SamplePhoto::PrimaryDirectoryOffset + 2 + 4;
const int EntryValueField = SamplePhoto::PrimaryDirectoryOffset + 2 + 8;
const int NextDirectoryField = SamplePhoto::PrimaryDirectoryOffset + 2 + 12;

}

class TestPictureHelper : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    int orientationOf(const QString &fileName)
    {
        // Any value the helper does not write stays visible.
        PictureHelper::Orientation orientation = PictureHelper::Orientation(0);
        PictureHelper::getMetadata(fileName, orientation);
        return orientation;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(!SamplePhoto::picture().isEmpty());
    }

    void orientationOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");

        // Only the four a picture can be turned into are passed on; mirrored ones are unknown.
        const int exifValues[] = {1, -1, 3, -1, -1, 6, -1, 8};
        for (int value = 1; value <= 8; ++value)
            QTest::addRow("EXIF %d", value) << SamplePhoto::photo(value) << exifValues[value - 1];
        QTest::newRow("EXIF 0") << SamplePhoto::photo(0) << Unknown;
        QTest::newRow("EXIF 9") << SamplePhoto::photo(9) << Unknown;
        QTest::newRow("EXIF 65535") << SamplePhoto::photo(65535) << Unknown;

        // Written by other cameras: the value is what counts, not how it is stored.
        QTest::newRow("big-endian 6")
            << photoWith(SamplePhoto::exif({{SamplePhoto::OrientationTag, SamplePhoto::Short, 6}}, {}, true)) << 6;
        QTest::newRow("as a long, big-endian 8")
            << photoWith(SamplePhoto::exif({{SamplePhoto::OrientationTag, SamplePhoto::Long, 8}}, {}, true)) << 8;
        QTest::newRow("as text")
            << photoWith(SamplePhoto::exif({{SamplePhoto::OrientationTag, SamplePhoto::Ascii, QByteArray("six")}}))
            << Unknown;

        // No orientation for the picture itself.
        QTest::newRow("no EXIF") << SamplePhoto::picture() << Unknown;
        QTest::newRow("EXIF without orientation")
            << photoWith(SamplePhoto::exif({{0x010f, SamplePhoto::Ascii, QByteArray("Brask\0", 6)}})) << Unknown;
        QTest::newRow("only the thumbnail's")
            << photoWith(SamplePhoto::exif({{0x010f, SamplePhoto::Ascii, QByteArray("Brask\0", 6)}},
                                           {{SamplePhoto::OrientationTag, SamplePhoto::Short, 6}}))
            << Unknown;

        // Broken EXIF blocks.
        QTest::newRow("EXIF header alone") << photoWith(QByteArray("Exif\0\0", 6)) << Unknown;
        QByteArray noise = QByteArray("Exif\0\0", 6);
        for (int i = 0; i < 64; ++i)
            noise += char(i * 37 + 11);
        QTest::newRow("noise after the EXIF header") << photoWith(noise) << Unknown;
        QTest::newRow("directory beyond the block")
            << photoWith(patched(exif6(), DirectoryOffsetField, QByteArray("\xf0\xff\xff\x7f", 4))) << Unknown;
        QTest::newRow("value beyond the block")
            << photoWith(patched(patched(exif6(), EntryCountField, QByteArray("\x03\0\0\0", 4)), EntryValueField,
                                 QByteArray("\xf0\xff\xff\xff", 4)))
            << Unknown;
        QTest::newRow("count whose size overflows")
            << photoWith(patched(patched(exif6(), EntryCountField, QByteArray("\0\0\0\x80", 4)), EntryValueField,
                                 QByteArray("\x08\0\0\0", 4)))
            << Unknown;
        QTest::newRow("directory chained to itself")
            << photoWith(patched(exif6(), NextDirectoryField, QByteArray("\x08\0\0\0", 4))) << 6;

        // Files that are not (whole) JPEG photos.
        const QByteArray photo6 = SamplePhoto::photo(6);
        QTest::newRow("cut inside the EXIF block") << photo6.left(24) << Unknown;
        QTest::newRow("cut inside the picture") << photo6.left(photo6.size() / 2) << 6;
        QTest::newRow("empty") << QByteArray() << Unknown;
        QTest::newRow("text") << QByteArray("Orientation: 6\n") << Unknown;
        QTest::newRow("PNG") << QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
                            << Unknown;
    }

    void orientationOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        const QString fileName = dir.filePath(QStringLiteral("photo.jpg"));
        QString error;
        QVERIFY2(SamplePhoto::save(fileName, content, &error), qPrintable(error));
        QCOMPARE(orientationOf(fileName), expected);
    }

    void whatIsNotAFile()
    {
        QCOMPARE(orientationOf(dir.filePath(QStringLiteral("missing.jpg"))), Unknown);
        QCOMPARE(orientationOf(QString()), Unknown);
        QCOMPARE(orientationOf(dir.path()), Unknown);
        // A reader would wait for a writer that never comes.
        const QString fifo = dir.filePath(QStringLiteral("fifo.jpg"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(orientationOf(fifo), Unknown);
    }

    void nameBeyondAscii()
    {
        const QString fileName = dir.filePath(QStringLiteral("Förstå ärligt 写真.jpg"));
        QVERIFY(SamplePhoto::save(fileName, SamplePhoto::photo(8)));
        QCOMPARE(orientationOf(fileName), 8);
    }
};

SOCIAL_TEST_MAIN(TestPictureHelper)
#include "tst_picturehelper.moc"
