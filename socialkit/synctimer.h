/*
 * Public interface of a periodic wake-up timer: each call forwards to the aligned timer held by
 * the private object, and that timer's timeout is re-emitted as timeout().
 */
#ifndef SYNCTIMER_H
#define SYNCTIMER_H

#include "socialkit_export.h"

#include <QObject>
#include <QScopedPointer>

class SyncTimerPrivate;

class SOCIALKIT_EXPORT SyncTimer : public QObject
{
    Q_OBJECT

public:
    explicit SyncTimer(QObject *parent = 0);
    ~SyncTimer() override;

    void setTimerInterval(int minimumSeconds, int maximumSeconds);
    void start();
    void stop();
    void wokeUp();

Q_SIGNALS:
    void timeout();

private:
    Q_DISABLE_COPY(SyncTimer)
    Q_DECLARE_PRIVATE(SyncTimer)
    QScopedPointer<SyncTimerPrivate> const d_ptr;
};

#endif
