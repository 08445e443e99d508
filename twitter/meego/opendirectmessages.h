#ifndef OPENDIRECTMESSAGES_H
#define OPENDIRECTMESSAGES_H

#include <QObject>
#include <QString>

/*!
 * The direct-message list to open. The bus call emits the signal directly. Its bus adaptor is
 * generated from the interface description and invokes the member of the
 * bus method's name on this object.
 */
class OpenDirectMessages : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.twitter.openmsgstw")

public:
    explicit OpenDirectMessages(QObject *parent);

Q_SIGNALS:
    void showDirectMessages();

public Q_SLOTS:
    void openDirectMessages();
};

#endif
