#ifndef OPENDIRECTMESSAGE_H
#define OPENDIRECTMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * One direct message to open. The bus call emits the signal directly. Its bus adaptor is
 * generated from the interface description and invokes the member of the
 * bus method's name on this object.
 */
class OpenDirectMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.twitter.openmsgtw")

public:
    explicit OpenDirectMessage(QObject *parent);

Q_SIGNALS:
    void showMessage(const QString &screenName, const QString &id);

public Q_SLOTS:
    void openMessage(const QString &screenName, const QString &id);
};

#endif
