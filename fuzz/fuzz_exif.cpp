// The EXIF reader: each input is a picture file, read by QuillMetadata for every tag it knows and by
// PictureHelper for the orientation. The file lives in memory (memfd) and is opened by its /proc path,
// as the reader opens any file.
#include "fuzzapplication.h"

#include <picturehelper.h>
#include <quillmetadata.h>

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int file = -1;
QString path;

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    file = ::memfd_create("picture", MFD_CLOEXEC);
    if (file < 0)
        std::abort();
    path = QStringLiteral("/proc/self/fd/%1").arg(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (::ftruncate(file, 0) != 0 || ::pwrite(file, data, size, 0) != ssize_t(size))
        std::abort();
    {
        const QuillMetadata metadata(path);
        for (QuillMetadata::Tag tag : {QuillMetadata::Tag_Make, QuillMetadata::Tag_Model, QuillMetadata::Tag_Orientation})
            metadata.entry(tag).toString();
    }
    PictureHelper::Orientation orientation;
    PictureHelper::getMetadata(path, orientation);
    return 0;
}
