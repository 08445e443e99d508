#include "cameracommand.h"

#include "capturehelper.h"
#include "cli.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

CameraCommand::CameraCommand() : out(stdout) {}

QString CameraCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl camera <verb> [arguments]\n"
        "\n"
        "The camera application (\"com.brask.camera\" on the session bus), through\n"
        "libsocialkit's CaptureHelper.\n"
        "\n"
        "Verbs:\n"
        "  capture [--timeout S]\n"
        "                       open the camera for a still picture and print the outcome:\n"
        "                       captureCompleted MODE FILE, or cameraClosed (also at once when\n"
        "                       the camera can be neither reached nor started); waits until\n"
        "                       the camera answers, or at most S seconds\n"
        "\n"
        "Exit status: 0 a picture was taken, 2 bad arguments, 3 the camera closed without one,\n"
        "or did not answer in time.\n");
}

int CameraCommand::run(const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return verb.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    if (verb == QLatin1String("capture"))
        return capture(args.mid(1));
    return Cli::usageError(QStringLiteral("camera: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

int CameraCommand::capture(const QStringList &args)
{
    double timeout = 0;
    if (!args.isEmpty()) {
        bool ok = false;
        timeout = args.value(1).toDouble(&ok);
        if (args.size() != 2 || args.first() != QLatin1String("--timeout") || !ok || timeout <= 0)
            return Cli::usageError(QStringLiteral("camera: capture takes only --timeout S (seconds, above 0)\n"));
    }

    CaptureHelper helper;
    int exit = -1;
    QObject::connect(&helper, &CaptureHelper::captureCompleted, [&](const QString &mode, const QString &fileName) {
        out << "captureCompleted " << Cli::quoted(mode) << " " << Cli::quoted(fileName) << Qt::endl;
        exit = Cli::Ok;
        QCoreApplication::exit(exit);
    });
    QObject::connect(&helper, &CaptureHelper::cameraClosed, [&] {
        out << "cameraClosed" << Qt::endl;
        exit = Cli::Failure;
        QCoreApplication::exit(exit);
    });
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(Cli::Failure);
    });
    Cli::quitOnTerminationSignals();

    helper.startCapture();
    // An unreachable camera has answered already.
    if (exit >= 0)
        return exit;
    if (timeout > 0)
        timer.start(int(timeout * 1000));
    QCoreApplication::exec();
    if (exit < 0) {
        std::fputs(timedOut ? "socialctl: camera: the camera did not answer in time\n"
                            : "socialctl: camera: interrupted before the camera answered\n",
                   stderr);
        return Cli::Failure;
    }
    return exit;
}
