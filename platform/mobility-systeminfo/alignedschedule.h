#ifndef ALIGNEDSCHEDULE_H
#define ALIGNEDSCHEDULE_H

#include <QFileSystemWatcher>
#include <QObject>
#include <QVector>

namespace QtMobility {

/*!
 * The aligned timers' shared schedule (see QSystemAlignedTimer): the windows
 * that running timers published under $XDG_RUNTIME_DIR/alignedtimer/, and
 * the wake-up each window gets. One per thread, shared by the thread's
 * running timers, so that a process watches the directory once per thread.
 */
class AlignedSchedule : public QObject
{
    Q_OBJECT

public:
    struct Window {
        qint64 earliest;
        qint64 latest;
    };

    //! This thread's schedule; each acquire() needs one release().
    static AlignedSchedule *acquire();
    static void release();

    //! Now, in milliseconds of CLOCK_MONOTONIC.
    static qint64 now();
    //! Where the windows are published; empty without a runtime directory.
    static QString directory();

    //! Publishes (or replaces) the window of this process's timer \a id.
    void publish(int id, const Window &window);
    void withdraw(int id);
    //! The wake-up for timer \a id's \a window among all published windows; inside \a window.
    qint64 wakeUpFor(int id, const Window &window);

Q_SIGNALS:
    //! Some timer's window changed: wake-ups may have moved.
    void changed();

private:
    AlignedSchedule();
    bool ensureDirectory();
    QVector<Window> othersWindows(int ownId);

    QString path;
    QFileSystemWatcher watcher;
    bool warned = false;
};

}

#endif
