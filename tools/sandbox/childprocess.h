#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QProcess>

/*!
 * A QProcess that the kernel terminates when its parent dies, so that a
 * crashed or killed test never leaves bus daemons behind, and that ends what
 * it started (a bus's activated services) when it is stopped.
 */
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    /*!
     * Asks the child and every process below it to end (SIGTERM), then kills
     * the child if it has not within a second, and those below it if they
     * have not within two.
     */
    void stop();

protected:
    void setupChildProcess() override;
};

#endif
