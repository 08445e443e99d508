#ifndef FACEBOOKBUSCOMMAND_H
#define FACEBOOKBUSCOMMAND_H

#include "eventlines.h"

#include <QObject>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "facebook" bus verbs: "serve" claims the Facebook entry names
 * through the UI adapter and prints every view request that arrives, and the
 * client application's reports; sync, refresh and item-seen pass one request
 * to the client application through the feeds adapter.
 */
class FacebookBusCommand : public QObject
{
    Q_OBJECT

public:
    explicit FacebookBusCommand(QObject *parent = nullptr);

    int serve(Invocation &invocation);
    //! sync, refresh, item-seen: the verb says which.
    int request(Invocation &invocation);

private:
    EventLines lines;
    QTextStream out;
};

#endif
