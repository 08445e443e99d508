// Uses the installed libsocialkit from outside the project, through its
// CamelCase headers: PictureHelper reads the orientation of photos this
// program writes, and Helper's log output prints a warning with its time
// stamp and level. Prints what it gets. Built both through the CMake package
// and through pkg-config, without moc.
#include <Helper>
#include <PictureHelper>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

namespace {

// The smallest JPEG a metadata reader takes: the start marker, an APP1
// segment with an EXIF block whose primary directory has one entry, the
// orientation as a little-endian short, and the end marker.
QByteArray photo(char orientation)
{
    static const char bytes[] =
        "\xFF\xD8"                          // start of image
        "\xFF\xE1\x00\x22"                  // APP1 and its length, the length included
        "Exif\0\0"
        "II\x2A\x00\x08\x00\x00\x00"        // TIFF header: little-endian, directory at 8
        "\x01\x00"                          // one entry:
        "\x12\x01\x03\x00\x01\x00\x00\x00"  //   orientation, one short,
        "\x00\x00\x00\x00"                  //   its value
        "\x00\x00\x00\x00"                  // no further directory
        "\xFF\xD9";                         // end of image
    QByteArray jpeg(bytes, sizeof(bytes) - 1);
    jpeg[2 + 4 + 6 + 8 + 2 + 8] = orientation;
    return jpeg;
}

void printOrientation(const QString &fileName, const char *what)
{
    PictureHelper::Orientation orientation = PictureHelper::ORIENTATION_TOP_LEFT;
    PictureHelper::getMetadata(fileName, orientation);
    std::printf("%s: orientation %d\n", what, int(orientation));
}

}

int main()
{
    QTemporaryDir dir;
    for (char orientation : {6, 8}) {
        QFile file(dir.filePath(QStringLiteral("photo.jpg")));
        if (!file.open(QIODevice::WriteOnly) || file.write(photo(orientation)) < 0 || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        printOrientation(file.fileName(), orientation == 6 ? "photo turned right" : "photo turned left");
    }
    printOrientation(dir.filePath(QStringLiteral("missing.jpg")), "missing photo");

    Helper::setDebugCallback("socialkit-consumer", false);
    qDebug("not shown: not verbose");
    qWarning("a warning from outside");
    return 0;
}
