#include "picturehelper.h"

#include <quillmetadata.h>

PictureHelper::PictureHelper() {}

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
