#ifndef OPENMENTION_H
#define OPENMENTION_H

#include <QObject>
#include <QString>

/*!
 * One mention to open. The bus call emits the signal directly. Its bus adaptor is
 * generated from the interface description and invokes the member of the
 * bus method's name on this object.
 */
class OpenMention : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brask.twitter.openmentiontw")

public:
    explicit OpenMention(QObject *parent);

Q_SIGNALS:
    void showMention(const QString &id);

public Q_SLOTS:
    void openMention(const QString &id);
};

#endif
