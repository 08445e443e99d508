#ifndef PROGRAMRUN_H
#define PROGRAMRUN_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/*!
 * A program run to its end, as a person runs it from a shell: its exit code
 * and what it wrote. A program that crashed or did not end within a minute
 * has the code -1 (and is killed).
 */
struct ProgramRun
{
    int code = -1;
    QString out;
    QString err;

    //! Runs \a program with \a args in \a environment and waits for its end.
    static ProgramRun of(const QString &program, const QStringList &args,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    //! Waits for the end of \a process, started by the caller.
    static ProgramRun of(QProcess &process);
};

#endif
