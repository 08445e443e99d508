/*
 * Implements the picture verbs. The orientation verb prints the orientation PictureHelper reads
 * from each file and separately checks that the file can be read. The sample verb writes a sample
 * photo, optionally with a given orientation value.
 */
#include "picturecommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
#include "picturehelper.h"
#include "samplephoto.h"

#include <QFile>
#include <QFileInfo>

namespace {

// ORIENTATION_UNKNOWN and any value outside the listed cases fall through to "unknown".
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

PictureCommand::PictureCommand() : out(stdout) {}

int PictureCommand::orientation(Invocation &invocation)
{
    // One unreadable file does not stop the loop: the remaining files are still printed, and the
    // verb ends with ExitCode::Failure.
    int exit = ExitCode::Ok;
    const QStringList files = invocation.arguments();
    for (const QString &file : files) {
        PictureHelper::Orientation orientation;
        PictureHelper::getMetadata(file, orientation);
        out << file << ": " << int(orientation) << " (" << orientationName(orientation) << ")\n";
        // The helper cannot tell a missing file from one without metadata; a person wants to know.
        QFile probe(file);
        if (!QFileInfo(file).isFile() || !probe.open(QIODevice::ReadOnly)) {
            // Flushed first, so the file's line on standard output comes before the warning.
            out.flush();
            invocation.warn(QStringLiteral("picture: cannot read ") + file);
            exit = ExitCode::Failure;
        }
    }
    return exit;
}

int PictureCommand::sample(Invocation &invocation)
{
    // -1 means no --orientation was given; the plain sample picture is then written instead.
    int orientation = -1;
    if (invocation.isSet(QStringLiteral("orientation"))) {
        bool ok = false;
        orientation = invocation.value(QStringLiteral("orientation")).toInt(&ok);
        if (!ok || orientation < 0 || orientation > 65535)
            return invocation.usageError(QStringLiteral("--orientation takes a number from 0 to 65535"));
    }
    const QString file = invocation.arguments().first();
    const QByteArray photo = orientation < 0 ? SamplePhoto::picture() : SamplePhoto::photo(orientation);
    QString error;
    // An empty photo is reported as a write failure too, before save is tried.
    if (photo.isEmpty() || !SamplePhoto::save(file, photo, &error))
        return invocation.fail(QStringLiteral("picture: cannot write %1: %2").arg(CliText::quoted(file), error), ExitCode::Failure);
    return ExitCode::Ok;
}
