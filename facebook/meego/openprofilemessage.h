#ifndef OPENPROFILEMESSAGE_H
#define OPENPROFILEMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * A Facebook profile to open, asked for on the bus.
 * Its bus adaptor is generated from the interface description and invokes
 * the slot of the bus method's name on this object.
 */
class OpenProfileMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.facebook.openprofilefb")

public:
    explicit OpenProfileMessage(QObject *parent);

Q_SIGNALS:
    void showProfile(QString id);

public Q_SLOTS:
    void openProfileFacebook(QString id);
};

#endif
