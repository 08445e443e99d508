#ifndef SETTINGARGUMENTS_H
#define SETTINGARGUMENTS_H

#include <QMap>
#include <QString>
#include <QStringList>

class Invocation;

/*!
 * The KEY and KEY=VALUE arguments of the account verbs, checked against the
 * keys the service's account knows: a typing slip is refused, for both
 * services alike, before the store is touched.
 */
class SettingArguments
{
public:
    //! False after saying which key is unknown.
    static bool checkKeys(const Invocation &invocation, const QStringList &keys, const QStringList &known);
    /*!
     * KEY=VALUE arguments with boolean values into \a settings. False after
     * saying which argument is not one, or which key is unknown.
     */
    static bool parseAssignments(const Invocation &invocation, const QStringList &assignments,
                                 const QStringList &known, QMap<QString, bool> *settings);
};

#endif
