#ifndef SIGNINRUN_H
#define SIGNINRUN_H

#include <QObject>

class SignInRun : public QObject
{
    Q_OBJECT
};

#endif
