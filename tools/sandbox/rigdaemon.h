#ifndef RIGDAEMON_H
#define RIGDAEMON_H

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>

class ChildProcess;

/*!
 * The far-end daemon of a test rig, known by the name it owns on the session
 * bus: whether the rig, the bus or a script started it, it is found and ended
 * the same way. Rigs serve tests and socialctl alike: nothing here uses QTest.
 * A daemon of the system bus (the sandbox's second bus) says so at construction.
 */
class RigDaemon
{
public:
    explicit RigDaemon(const QString &busName, QDBusConnection::BusType busType = QDBusConnection::SessionBus);
    ~RigDaemon();
    RigDaemon(const RigDaemon &) = delete;
    RigDaemon &operator=(const RigDaemon &) = delete;

    bool running() const;
    //! Starts \a program unless the name is owned, its output appended to \a outputPath, and waits until it owns the name.
    bool start(const QString &program, const QStringList &arguments, const QString &outputPath);
    //! Ends the daemon (SIGTERM), however it was started, and waits until its name is free.
    bool stop();
    //! Stops the daemon (SIGSTOP), or with \a frozen false lets it go on: stopped, it keeps its name and answers nothing.
    bool freeze(bool frozen);
    QString errorString() const;

    //! Runs the event loop until \a done() holds; false once \a timeoutMs have passed.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    //! This build's stand-in program \a built; installed, the one of its name installed with this program.
    static QString program(const QString &built);

private:
    QDBusConnectionInterface *bus() const;

    QString busName;
    QDBusConnection::BusType busType;
    ChildProcess *process = nullptr;
    //! The daemon we stopped, to be let go on before it is ended.
    qint64 frozenPid = 0;
    QString error;
};

#endif
