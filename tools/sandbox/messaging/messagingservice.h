#ifndef MESSAGINGSERVICE_H
#define MESSAGINGSERVICE_H

#include "calllog.h"

#include <QObject>

/*!
 * Stands in for the messaging application: showInbox
 * (dbus/com.brask.MessagingIf.xml, served by the adaptor generated from it)
 * records the call in a CallLog and opens nothing. Without a log it records
 * nothing.
 */
class MessagingService : public QObject
{
    Q_OBJECT

public:
    static const char BusName[];
    static const char ObjectPath[];

    explicit MessagingService(QObject *parent = nullptr);

    bool openLog(const QString &fileName, QString *error);

    // Called by the adaptor, only with the arguments the interface declares.
    void showInbox(int number, bool raise);

private:
    CallLog log;
};

#endif
