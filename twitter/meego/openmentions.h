#ifndef OPENMENTIONS_H
#define OPENMENTIONS_H

#include <QObject>
#include <QString>

/*!
 * The mention list to open. The bus call emits the signal directly. Its bus adaptor is
 * generated from the interface description and invokes the member of the
 * bus method's name on this object.
 */
class OpenMentions : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.twitter.openmentionstw")

public:
    explicit OpenMentions(QObject *parent);

Q_SIGNALS:
    void showMentions();

public Q_SLOTS:
    void openMentions();
};

#endif
