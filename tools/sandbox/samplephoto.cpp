/*
 * Builds a test JPEG by painting an arrow with QPainter and encoding it with QImageWriter, then
 * splices in an EXIF block assembled by a small endian-aware Writer. exif() lays out the TIFF
 * header and the primary and optional thumbnail directories back to back. Values longer than four
 * bytes collect in a second Writer that is appended after the directories, at offsets computed up
 * front from directorySize(). withExif() wraps the block in an APP1 segment after the start
 * marker, and save() writes through QSaveFile, which replaces the file only on commit.
 */
#include "samplephoto.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPolygon>
#include <QSaveFile>

namespace {

class Writer
{
public:
    explicit Writer(bool bigEndian) : bigEndian(bigEndian) {}

    void put(quint32 value, int size)
    {
        for (int i = 0; i < size; ++i) {
            // Example: put(0x0112, 2) appends 01 12 big-endian and 12 01 little-endian.
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            bytes.append(char((value >> shift) & 0xff));
        }
    }

    QByteArray bytes;
    const bool bigEndian;
};

int unitSize(SamplePhoto::Type type)
{
    switch (type) {
    case SamplePhoto::Short:
        return 2;
    case SamplePhoto::Long:
        return 4;
    default:
        return 1;
    }
}

QByteArray valueBytes(const SamplePhoto::Field &field, bool bigEndian)
{
    // Raw bytes are taken as given; any other value becomes one number of the type's unit size, so
    // a Short of 6 gives 06 00 little-endian.
    if (field.value.userType() == QMetaType::QByteArray)
        return field.value.toByteArray();
    Writer number(bigEndian);
    number.put(field.value.toUInt(), unitSize(field.type));
    return number.bytes;
}

int directorySize(const QList<SamplePhoto::Field> &fields)
{
    // Entry count (2), 12 bytes per entry and the next-directory offset (4): one field gives 18
    // bytes.
    return 2 + 12 * fields.size() + 4;
}

}

QByteArray SamplePhoto::picture()
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1d, 0x4e, 0x89));
    // An arrow to the top edge, its head left of centre, so that mirroring shows too.
    painter.drawPolygon(QPolygon({{30, 6}, {50, 28}, {38, 28}, {38, 58}, {22, 58}, {22, 28}, {10, 28}}));
    painter.end();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    return writer.write(image) ? buffer.data() : QByteArray();
}

QByteArray SamplePhoto::exif(const QList<Field> &primary, const QList<Field> &thumbnail, bool bigEndian)
{
    const int tiffStart = 6;
    // Offsets count from the TIFF header, which starts after the 6-byte "Exif\0\0", so the primary
    // directory is at 14 - 6 = 8.
    const int primaryAt = PrimaryDirectoryOffset - tiffStart;
    const int thumbnailAt = primaryAt + directorySize(primary);
    int dataAt = thumbnailAt + (thumbnail.isEmpty() ? 0 : directorySize(thumbnail));

    Writer out(bigEndian);
    Writer data(bigEndian);
    out.bytes = QByteArray("Exif\0\0", 6);
    out.bytes += bigEndian ? "MM" : "II";
    out.put(42, 2);
    out.put(quint32(primaryAt), 4);

    auto directory = [&](const QList<Field> &fields, quint32 next) {
        out.put(quint32(fields.size()), 2);
        for (const Field &field : fields) {
            QByteArray value = valueBytes(field, bigEndian);
            out.put(field.tag, 2);
            out.put(field.type, 2);
            // The count is in units of the type, so 6 raw bytes in a Short field count as 3;
            // values of up to 4 bytes sit in the entry itself, padded with zeros.
            out.put(quint32(value.size() / unitSize(field.type)), 4);
            if (value.size() <= 4) {
                out.bytes += value.leftJustified(4, '\0');
            } else {
                out.put(quint32(dataAt + data.bytes.size()), 4);
                data.bytes += value;
                // Padding keeps the next out-of-line value at an even offset.
                if (data.bytes.size() % 2)
                    data.bytes += '\0';
            }
        }
        out.put(next, 4);
    };
    directory(primary, thumbnail.isEmpty() ? 0 : quint32(thumbnailAt));
    if (!thumbnail.isEmpty())
        directory(thumbnail, 0);
    return out.bytes + data.bytes;
}

QByteArray SamplePhoto::withExif(const QByteArray &jpeg, const QByteArray &exif)
{
    Writer segment(true);
    segment.bytes = QByteArray("\xff\xe1", 2);
    // The APP1 length covers its own two bytes and the payload, but not the marker.
    segment.put(quint32(exif.size() + 2), 2);
    return jpeg.left(2) + segment.bytes + exif + jpeg.mid(2);
}

QByteArray SamplePhoto::photo(int orientation)
{
    return withExif(picture(), exif({{OrientationTag, Short, orientation}}));
}

bool SamplePhoto::save(const QString &fileName, const QByteArray &data, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
