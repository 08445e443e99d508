#ifndef SYNCTIMER_P_H
#define SYNCTIMER_P_H

#include <QObject>

class SyncTimer;

namespace QtMobility {
class QSystemAlignedTimer;
}

//! SyncTimer's state: the aligned timer it forwards to.
class SyncTimerPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SyncTimerPrivate(SyncTimer *q);

    SyncTimer *q;
    QtMobility::QSystemAlignedTimer *timer;

private Q_SLOTS:
    void onTimeout();
};

#endif
