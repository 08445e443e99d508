#ifndef SAMPLEPHOTO_H
#define SAMPLEPHOTO_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

/*!
 * Small JPEG photos made on the spot, with an EXIF block written byte by byte
 * (independently of any EXIF library, so that a reader's faults are not
 * mirrored by the writer): the picture is an arrow pointing to its top edge,
 * so a viewer shows which way the pixels are stored.
 *
 * The EXIF block is laid out in a fixed way that tests may patch: "Exif\0\0"
 * (6 bytes), the TIFF header (8 bytes, first directory at TIFF offset 8),
 * the primary image's directory at block offset 14 (entry count, 12 bytes per
 * entry, next-directory offset), then the thumbnail's directory if any, then
 * values longer than 4 bytes.
 */
class SamplePhoto
{
public:
    enum Type { Byte = 1, Ascii = 2, Short = 3, Long = 4 };
    static const quint16 OrientationTag = 0x0112;
    //! Where the primary directory starts in an exif() block.
    static const int PrimaryDirectoryOffset = 14;

    //! A directory entry; \a value is a number (one of \a type) or the raw bytes.
    struct Field
    {
        quint16 tag;
        Type type;
        QVariant value;
    };

    //! The picture as a JPEG without metadata.
    static QByteArray picture();
    //! An EXIF block ("Exif\0\0" and a TIFF structure) with the primary image's and the thumbnail's entries.
    static QByteArray exif(const QList<Field> &primary, const QList<Field> &thumbnail = {}, bool bigEndian = false);
    //! \a jpeg with \a exif in an APP1 segment right after its start marker.
    static QByteArray withExif(const QByteArray &jpeg, const QByteArray &exif);
    //! The picture recording EXIF \a orientation as a short, little-endian.
    static QByteArray photo(int orientation);

    //! Writes \a data to \a fileName; false and \a error on failure.
    static bool save(const QString &fileName, const QByteArray &data, QString *error = nullptr);
};

#endif
