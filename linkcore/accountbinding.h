#ifndef ACCOUNTBINDING_H
#define ACCOUNTBINDING_H

#include <QObject>

class AccountBinding : public QObject
{
    Q_OBJECT
};

#endif
