#ifndef OPENCOMPOSEMESSAGE_H
#define OPENCOMPOSEMESSAGE_H

#include <QObject>
#include <QString>

/*!
 * The compose view to open, asked for on the bus. Its bus adaptor is
 * generated from the interface description and invokes the member of the
 * bus method's name on this object.
 */
class OpenComposeMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.twitter.opencomposetw")

public:
    explicit OpenComposeMessage(QObject *parent);

Q_SIGNALS:
    void showCompose(QString id);

public Q_SLOTS:
    void openComposeTwitter(QString id);
};

#endif
