#ifndef PICTUREHELPER_H
#define PICTUREHELPER_H

#include "socialkit_export.h"

#include <QString>

class SOCIALKIT_EXPORT PictureHelper
{
public:
    enum Orientation {
        ORIENTATION_UNKNOWN = -1,     //!< none, unreadable, or any other value
        ORIENTATION_TOP_LEFT = 1,     //!< upright
        ORIENTATION_BOTTOM_RIGHT = 3, //!< upside down
        ORIENTATION_RIGHT_TOP = 6,    //!< to be turned a quarter clockwise
        ORIENTATION_LEFT_BOTTOM = 8,  //!< to be turned a quarter anticlockwise
    };

    PictureHelper();

    static void getMetadata(const QString &fileName, PictureHelper::Orientation &orientation);
};

#endif
