/*
 * Runs a program to its end and gathers its exit code and output: the first of() starts a QProcess
 * in the given environment, and the second waits on any started process and fills a ProgramRun.
 */
#include "programrun.h"

ProgramRun ProgramRun::of(const QString &program, const QStringList &args, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The start is not checked. A process that never runs makes waitForFinished return false, so
    // it is reported as "(did not end)".
    process.start(program, args);
    return of(process);
}

ProgramRun ProgramRun::of(QProcess &process)
{
    ProgramRun run;
    // Waits up to 60 s. After the kill the output is not read, and code stays -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("(did not end)");
        return run;
    }
    // A crash keeps code at -1 but still collects the output below.
    if (process.exitStatus() == QProcess::NormalExit)
        run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
