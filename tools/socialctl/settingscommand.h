#ifndef SETTINGSCOMMAND_H
#define SETTINGSCOMMAND_H

#include <QStringList>
#include <QTextStream>

/*!
 * socialctl's "settings" verbs: control-panel pages opened through
 * libsocialkit's Helper::openSettings.
 */
class SettingsCommand
{
public:
    SettingsCommand();

    //! Runs the verb in \a args (without "settings"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private:
    int open(const QString &view);

    QTextStream out;
};

#endif
