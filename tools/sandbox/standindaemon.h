#ifndef STANDINDAEMON_H
#define STANDINDAEMON_H

#include "stopsignals.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <initializer_list>

/*!
 * The life of a far-end stand-in on the bus, the same for every one of them:
 * SIGTERM and SIGINT end it with 0, --log FILE names its record, its objects
 * are registered before it claims its name, and it ends with its bus (a
 * private bus ends with its test or sandbox). Each program's main() keeps
 * only what is its own: its description and options, its objects.
 *
 *   StandInDaemon daemon(argc, argv, "camera-double");
 *   daemon.parse(description);
 *   CameraService service;
 *   ...
 *   return daemon.serve(service, CameraService::BusName, {{CameraService::ObjectPath, &service}, ...});
 *
 * Any failure is said on stderr after the program's name and ends it with 2.
 */
class StandInDaemon
{
public:
    //! An object served on the bus.
    struct Object
    {
        const char *path;
        QObject *object;
        //! By default its adaptors: the interface exactly as its file declares.
        QDBusConnection::RegisterOptions options = QDBusConnection::ExportAdaptors;
    };

    //! Blocks the stop signals before the application (and any thread) exists, then makes it.
    StandInDaemon(int &argc, char **argv, const char *name,
                  QDBusConnection::BusType busType = QDBusConnection::SessionBus);
    StandInDaemon(const StandInDaemon &) = delete;
    StandInDaemon &operator=(const StandInDaemon &) = delete;

    //! What --log writes where the program keeps a CallLog.
    static QString callLogHelp();

    /*!
     * Parses the command line: --help, --log FILE (\a logHelp says what goes in it), then \a options.
     * As QCommandLineParser::process() ends the program on --help or an unknown option, a stray
     * argument ends it too (2).
     */
    void parse(const QString &description, const QString &logHelp = callLogHelp(),
               const QList<QCommandLineOption> &options = {});
    const QCommandLineParser &commandLine() const;

    //! Says \a message on stderr after the program's name; returns the exit code 2.
    int fail(const QString &message) const;

    /*!
     * Opens the --log file for \a service (its openLog(fileName, &error)), registers \a objects,
     * claims \a busName and runs until stopped or the bus goes away: the exit code.
     */
    template <class Service>
    int serve(Service &service, const char *busName, std::initializer_list<Object> objects)
    {
        QString error;
        if (parser.isSet(logOption) && !service.openLog(parser.value(logOption), &error))
            return fail(QStringLiteral("cannot open the log: ") + error);
        return serve(busName, objects);
    }

private:
    int serve(const char *busName, std::initializer_list<Object> objects);
    QDBusConnection bus() const;

    const char *name;
    QDBusConnection::BusType busType;
    int stopFd;
    QCoreApplication app;
    StopSignals stopSignals;
    QCommandLineParser parser;
    const QString logOption = QStringLiteral("log");
};

#endif
