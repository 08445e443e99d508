#include "picturehelper.h"

#include <quillmetadata.h>

/*!
 * \class PictureHelper
 * \headerfile picturehelper.h <PictureHelper>
 * \brief Reads the orientation a picture file records.
 *
 * The caller turns the picture upright for display by the EXIF orientation
 * that getMetadata() reads. The class holds no state: its one operation is
 * static.
 *
 * \code
 * PictureHelper::Orientation orientation;
 * PictureHelper::getMetadata(path, orientation);
 * if (orientation == PictureHelper::ORIENTATION_RIGHT_TOP)
 *     image = image.transformed(QTransform().rotate(90));
 * \endcode
 */

/*!
 * \enum PictureHelper::Orientation
 * The EXIF orientations a caller can show by turning the picture; mirrored
 * ones are not among them.
 */

/*!
 * Constructs a helper. There is nothing to construct: getMetadata() is
 * static.
 */
PictureHelper::PictureHelper() {}

/*!
 * Writes the orientation of the picture \a fileName into \a orientation:
 * ORIENTATION_UNKNOWN for a file that is missing, unreadable or without
 * metadata, and for any value but 1, 3, 6 and 8.
 */
void PictureHelper::getMetadata(const QString &fileName, PictureHelper::Orientation &orientation)
{
    const QuillMetadata metadata(fileName, QuillMetadata::AllFormats);
    bool ok = false;
    const int value = metadata.entry(QuillMetadata::Tag_Orientation).toInt(&ok);
    switch (ok ? value : 0) {
    case ORIENTATION_TOP_LEFT:
    case ORIENTATION_BOTTOM_RIGHT:
    case ORIENTATION_RIGHT_TOP:
    case ORIENTATION_LEFT_BOTTOM:
        orientation = Orientation(value);
        break;
    default:
        orientation = ORIENTATION_UNKNOWN;
    }
}
