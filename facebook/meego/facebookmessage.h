#ifndef FACEBOOKMESSAGE_H
#define FACEBOOKMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * A named view to open for an id, asked for on the bus.
 * Its bus adaptor is generated from the interface description and invokes
 * the slot of the bus method's name on this object.
 */
class FacebookMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.facebook")

public:
    explicit FacebookMessage(QObject *parent);

Q_SIGNALS:
    void openViewSignal(QString view, QString id);

public Q_SLOTS:
    void openView(QString view, QString id);
};

#endif
