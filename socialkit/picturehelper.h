#ifndef PICTUREHELPER_H
#define PICTUREHELPER_H

#include "socialkit_export.h"

#include <QString>

/*!
 * Reads the orientation a picture file records, so that the caller can turn
 * the picture upright for display.
 */
class SOCIALKIT_EXPORT PictureHelper
{
public:
    //! The EXIF orientations a caller can show by turning the picture; mirrored ones are not among them.
    enum Orientation {
        ORIENTATION_UNKNOWN = -1,     //!< none, unreadable, or any other value
        ORIENTATION_TOP_LEFT = 1,     //!< upright
        ORIENTATION_BOTTOM_RIGHT = 3, //!< upside down
        ORIENTATION_RIGHT_TOP = 6,    //!< to be turned a quarter clockwise
        ORIENTATION_LEFT_BOTTOM = 8,  //!< to be turned a quarter anticlockwise
    };

    PictureHelper();

    /*!
     * Writes the orientation of \a fileName into \a orientation:
     * ORIENTATION_UNKNOWN for a file that is missing, unreadable or without
     * metadata, and for any value but 1, 3, 6 and 8.
     */
    static void getMetadata(const QString &fileName, PictureHelper::Orientation &orientation);
};

#endif
