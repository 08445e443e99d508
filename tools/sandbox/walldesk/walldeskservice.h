#ifndef WALLDESKSERVICE_H
#define WALLDESKSERVICE_H

#include "calllog.h"

#include <QObject>

/*!
 * Stands in for the Facebook client application: the methods of its interface
 * (dbus/com.brask.walldesk.xml, served by the adaptor generated from it) do
 * nothing but record the call in a CallLog, which a test reads while the
 * daemon runs. Without a log it records nothing. Its signals go out when the
 * test asks through WalldeskControl, as the application sends them when a
 * sync ends or its cache is cleared.
 */
class WalldeskService : public QObject
{
    Q_OBJECT

public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit WalldeskService(QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);

    // Called by the adaptor, only with the arguments the interface declares.
    void itemSeen(const QString &id, const QString &type);
    void refreshEventFeed();
    void sync();

Q_SIGNALS:
    // Relayed by the adaptor onto the bus.
    void syncDone(const QString &err);
    void cacheCleared();

private:
    CallLog log;
};

/*!
 * The test's handle on the double, on an object path of its own so that the
 * application's interface stays exactly as its file declares: each method
 * makes the service send the signal before the call is answered, so a caller
 * that also listens has the signal before the reply.
 */
class WalldeskControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.walldeskdouble.Control")

public:
    static const char ObjectPath[];

    explicit WalldeskControl(WalldeskService *service);

public Q_SLOTS:
    void emitSyncDone(const QString &err);
    void emitCacheCleared();

private:
    WalldeskService *service;
};

#endif
