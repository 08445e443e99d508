#include "quillmetadata.h"

#include <QFile>
#include <QVariantList>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <libexif/exif-utils.h>

#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class QUILLMETADATA_NO_EXPORT QuillMetadata::Private
{
public:
    ~Private()
    {
        if (exif)
            exif_data_unref(exif);
    }

    void readExif(const QString &fileName);
    QVariant value(ExifEntry *entry) const;

    ExifData *exif = nullptr;
};

namespace {

bool exifTag(QuillMetadata::Tag tag, ExifTag *exifTag)
{
    switch (tag) {
    case QuillMetadata::Tag_Make:
        *exifTag = EXIF_TAG_MAKE;
        return true;
    case QuillMetadata::Tag_Model:
        *exifTag = EXIF_TAG_MODEL;
        return true;
    case QuillMetadata::Tag_Orientation:
        *exifTag = EXIF_TAG_ORIENTATION;
        return true;
    }
    return false;
}

QVariant number(qint64 value)
{
    if (value < INT_MIN || value > INT_MAX)
        return QVariant(value);
    return QVariant(int(value));
}

}

void QuillMetadata::Private::readExif(const QString &fileName)
{
    // Opened without blocking and checked on the open file: a FIFO or a device would block the reader or never end,
    // and the file checked is the file read.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    ExifLoader *loader = exif_loader_new();
    // The loader says when it has the EXIF block (or that there is none): the rest of the file is not read.
    unsigned char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0 && exif_loader_write(loader, chunk, unsigned(got))) {
    }
    ::close(fd);
    const unsigned char *buffer = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &buffer, &size);
    if (buffer && size) {
        exif = exif_data_new();
        // What the file records, as it stands: following the standard, libexif
        // would fill in mandatory entries with default values of its own.
        exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(exif, buffer, size);
    }
    exif_loader_unref(loader);
}

QVariant QuillMetadata::Private::value(ExifEntry *entry) const
{
    const unsigned int unit = exif_format_get_size(entry->format);
    // The loader drops data that lies outside the file; a short buffer is still never read past.
    if (!entry->data || !entry->components || !unit || entry->size / unit < entry->components)
        return QVariant();
    if (entry->format == EXIF_FORMAT_ASCII) {
        const char *text = reinterpret_cast<const char *>(entry->data);
        return QString::fromUtf8(text, int(qstrnlen(text, entry->size)));
    }

    const ExifByteOrder order = exif_data_get_byte_order(exif);
    QVariantList values;
    for (unsigned long i = 0; i < entry->components; ++i) {
        const unsigned char *at = entry->data + i * unit;
        switch (entry->format) {
        case EXIF_FORMAT_BYTE:
            values << number(*at);
            break;
        case EXIF_FORMAT_SBYTE:
            values << number(static_cast<signed char>(*at));
            break;
        case EXIF_FORMAT_SHORT:
            values << number(exif_get_short(at, order));
            break;
        case EXIF_FORMAT_SSHORT:
            values << number(exif_get_sshort(at, order));
            break;
        case EXIF_FORMAT_LONG:
            values << number(exif_get_long(at, order));
            break;
        case EXIF_FORMAT_SLONG:
            values << number(exif_get_slong(at, order));
            break;
        default:
            // Fractions and opaque bytes: no tag read here has them.
            return QVariant();
        }
    }
    return values.size() == 1 ? values.first() : QVariant(values);
}

QuillMetadata::QuillMetadata(const QString &fileName, MetadataFormatFlags formats)
    : d(new Private)
{
    if (formats & ExifFormat)
        d->readExif(fileName);
}

QuillMetadata::~QuillMetadata()
{
    delete d;
}

QVariant QuillMetadata::entry(Tag tag) const
{
    ExifTag wanted;
    if (!d->exif || !exifTag(tag, &wanted))
        return QVariant();
    // The primary image's directory only: a thumbnail may carry tags of its own.
    ExifEntry *found = exif_content_get_entry(d->exif->ifd[EXIF_IFD_0], wanted);
    return found ? d->value(found) : QVariant();
}
