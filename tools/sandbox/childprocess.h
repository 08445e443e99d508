#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QProcess>

/*!
 * A QProcess that the kernel terminates when its parent dies, so that a
 * crashed or killed test never leaves bus daemons behind.
 */
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    //! Asks the child to end (SIGTERM), then kills it if it has not within a second.
    void stop();

protected:
    void setupChildProcess() override;
};

#endif
