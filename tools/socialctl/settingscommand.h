#ifndef SETTINGSCOMMAND_H
#define SETTINGSCOMMAND_H

#include <QStringList>
#include <QTextStream>

class Invocation;

/*!
 * socialctl's "settings" verbs: control-panel pages opened through
 * libsocialkit's Helper::openSettings.
 */
class SettingsCommand
{
public:
    SettingsCommand();

    int open(Invocation &invocation);

private:

    QTextStream out;
};

#endif
