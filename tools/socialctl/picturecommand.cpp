#include "picturecommand.h"

#include "cli.h"
#include "picturehelper.h"
#include "samplephoto.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString orientationName(PictureHelper::Orientation orientation)
{
    switch (orientation) {
    case PictureHelper::ORIENTATION_TOP_LEFT:
        return QStringLiteral("top-left, upright");
    case PictureHelper::ORIENTATION_BOTTOM_RIGHT:
        return QStringLiteral("bottom-right, upside down");
    case PictureHelper::ORIENTATION_RIGHT_TOP:
        return QStringLiteral("right-top, turn a quarter clockwise");
    case PictureHelper::ORIENTATION_LEFT_BOTTOM:
        return QStringLiteral("left-bottom, turn a quarter anticlockwise");
    case PictureHelper::ORIENTATION_UNKNOWN:
        break;
    }
    return QStringLiteral("unknown");
}

}

PictureCommand::PictureCommand() : out(stdout), err(stderr) {}

QString PictureCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl picture <verb> [arguments]\n"
        "\n"
        "The orientation pictures record, through libsocialkit's PictureHelper.\n"
        "\n"
        "Verbs:\n"
        "  orientation FILE...  print the orientation each picture records: 1, 3, 6 or 8, and -1\n"
        "                       for none, an unreadable one or any other value (mirrored ones too)\n"
        "  sample [--orientation N] FILE\n"
        "                       write a small JPEG photo (an arrow pointing to its top edge) that\n"
        "                       records EXIF orientation N (0 to 65535), or no EXIF without one\n"
        "\n"
        "Exit status: 0 done, 2 bad arguments, 3 a file could not be read or written.\n");
}

int PictureCommand::run(const QStringList &args)
{
    const QString verb = args.value(0);
    const QStringList rest = args.mid(1);
    if (verb.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return verb.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    if (verb == QLatin1String("orientation") && !rest.isEmpty())
        return orientation(rest);
    if (verb == QLatin1String("sample") && !rest.isEmpty())
        return sample(rest);
    return Cli::usageError(QStringLiteral("picture: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

int PictureCommand::orientation(const QStringList &files)
{
    int exit = Cli::Ok;
    for (const QString &file : files) {
        PictureHelper::Orientation orientation;
        PictureHelper::getMetadata(file, orientation);
        out << file << ": " << int(orientation) << " (" << orientationName(orientation) << ")\n";
        // The helper cannot tell a missing file from one without metadata; a person wants to know.
        QFile probe(file);
        if (!QFileInfo(file).isFile() || !probe.open(QIODevice::ReadOnly)) {
            out.flush();
            err << "socialctl: picture: cannot read " << file << "\n";
            err.flush();
            exit = Cli::Failure;
        }
    }
    return exit;
}

int PictureCommand::sample(const QStringList &args)
{
    QStringList rest = args;
    int orientation = -1;
    const int at = int(rest.indexOf(QStringLiteral("--orientation")));
    if (at >= 0) {
        bool ok = false;
        orientation = rest.value(at + 1).toInt(&ok);
        if (!ok || orientation < 0 || orientation > 65535)
            return Cli::usageError(QStringLiteral("picture: --orientation takes a number from 0 to 65535\n"));
        rest.erase(rest.begin() + at, rest.begin() + at + 2);
    }
    if (rest.size() != 1 || rest.first().startsWith(QLatin1Char('-')))
        return Cli::usageError(QStringLiteral("picture: sample takes one FILE\n\n") + usage());

    const QByteArray photo = orientation < 0 ? SamplePhoto::picture() : SamplePhoto::photo(orientation);
    QString error;
    if (photo.isEmpty() || !SamplePhoto::save(rest.first(), photo, &error)) {
        err << "socialctl: picture: cannot write " << rest.first() << ": " << error << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
