#ifndef CAMERACOMMAND_H
#define CAMERACOMMAND_H

#include <QStringList>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "camera" verbs: a capture through libsocialkit's CaptureHelper
 * and the camera application on the session bus.
 */
class CameraCommand
{
public:
    CameraCommand();

    int capture(Invocation &invocation);

private:

    QTextStream out;
};

#endif
