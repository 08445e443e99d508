#ifndef OPENCOMPOSEMESSAGE_H
#define OPENCOMPOSEMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * The message-compose view to open, asked for on the bus.
 * Its bus adaptor is generated from the interface description and invokes
 * the slot of the bus method's name on this object.
 */
class OpenComposeMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.facebook.opencomposefb")

public:
    explicit OpenComposeMessage(QObject *parent);

Q_SIGNALS:
    void showComposeMessage(QString id);

public Q_SLOTS:
    void openComposeMessage(QString id);
};

#endif
