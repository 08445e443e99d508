#ifndef QUILLMETADATA_H
#define QUILLMETADATA_H

#include "quillmetadata_export.h"

#include <QFlags>
#include <QString>
#include <QVariant>

/*!
 * The metadata of a picture file, read once when the object is made.
 *
 * Reads EXIF. The other formats a flag may name are accepted and contribute
 * nothing. Entries come from the primary image only: a thumbnail's own tags
 * never stand in for the picture's.
 */
class QUILLMETADATA_EXPORT QuillMetadata
{
public:
    //! The platform's tag numbers; this reader knows the ones listed.
    enum Tag {
        Tag_Make = 0,
        Tag_Model = 1,
        //! EXIF orientation (1 to 8), as a number.
        Tag_Orientation = 17,
    };

    //! The formats to read. Bit 0 names no format, so AllFormats is -2.
    enum MetadataFormatFlag {
        ExifFormat = 0x2,
        XmpFormat = 0x4,
        IptcFormat = 0x8,
        AllFormats = ~0x1,
    };
    Q_DECLARE_FLAGS(MetadataFormatFlags, MetadataFormatFlag)

    //! Reads \a fileName; a file that is missing, unreadable or not a regular file has no entries.
    QuillMetadata(const QString &fileName, MetadataFormatFlags formats = AllFormats);
    ~QuillMetadata();
    QuillMetadata(const QuillMetadata &) = delete;
    QuillMetadata &operator=(const QuillMetadata &) = delete;

    /*!
     * The entry for \a tag: numbers as int (several as a QVariantList), text
     * as QString; an invalid QVariant if the picture has none.
     */
    QVariant entry(Tag tag) const;

private:
    class Private;
    Private *d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QuillMetadata::MetadataFormatFlags)

#endif
