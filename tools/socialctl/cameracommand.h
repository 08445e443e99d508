#ifndef CAMERACOMMAND_H
#define CAMERACOMMAND_H

#include <QStringList>
#include <QTextStream>

/*!
 * socialctl's "camera" verbs: a capture through libsocialkit's CaptureHelper
 * and the camera application on the session bus.
 */
class CameraCommand
{
public:
    CameraCommand();

    //! Runs the verb in \a args (without "camera"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private:
    int capture(const QStringList &args);

    QTextStream out;
};

#endif
