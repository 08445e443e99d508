#ifndef SCHEDULEDIRECTORY_H
#define SCHEDULEDIRECTORY_H

#include "alignedgroups.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

class QSocketNotifier;

namespace QtMobility {

/*!
 * Where the aligned timers of all processes of the user publish their
 * windows: $XDG_RUNTIME_DIR/alignedtimer/, private to the user, one file per
 * thread that runs aligned timers, named "<pid>.<n>":
 *
 *     <change>
 *     <earliest> <latest>     one line per window, CLOCK_MONOTONIC microseconds
 *     <change>
 *
 * The runtime directory is a tmpfs: a file lives in memory and is never
 * synced. Each thread keeps its file open and rewrites it in place (a new
 * file per change would cost a new inode each time); the change counter
 * opens and closes it, so that a reader that caught a file half written sees
 * the two differ, keeps what it had and reads it again at the event of that
 * write. The peers' files are read only when they changed: an inotify queue
 * of the directory, not polled, is drained when the thread is awake anyway.
 * A peer is woken only when its wake-ups moved, by touching the times of its
 * file, which only its owner watches for that.
 *
 * Files of processes that are gone are removed; files, lines and names that
 * are not windows are ignored. What is read is bounded: the entries listed,
 * a file's size and windows, and the windows of all peers together. A
 * directory that is a link, another user's or writable by others is not used
 * (PrivateDirectory).
 */
class ScheduleDirectory : public QObject
{
    Q_OBJECT

public:
    using Windows = QVector<AlignedWindow>;

    ScheduleDirectory();
    //! Removes this thread's file.
    ~ScheduleDirectory() override;

    static QString path();

    //! Writes \a windows to this thread's file (none: removes it).
    void publish(const Windows &windows);
    //! Reads what changed since the last refresh; windows that ended before \a oldest are dropped.
    void refresh(qint64 oldest);
    //! The peers' windows by file name, as of the last refresh.
    const QHash<QByteArray, Windows> &peers() const { return peerWindows; }
    //! Tells the owner of \a peer that its wake-ups moved.
    void ring(const QByteArray &peer);

Q_SIGNALS:
    //! A peer moved this thread's wake-ups, or someone removed its file.
    void rung();

private:
    bool ensureDirectory();
    bool openOwnFile();
    void withdraw();
    void rescan();
    //! Reads the file of \a name, taking at most \a room windows.
    void readPeer(const QByteArray &name, int room);
    int windowsOf(const QByteArray &name) const;
    void onBell();

    const QByteArray dir;
    const QByteArray ownName;
    //! The directory the watches are on.
    qint64 watchedDevice = -1;
    qint64 watchedInode = -1;
    int changes = -1;
    int changesWatch = -1;
    //! Rings: our own file's times touched (also when someone removes it).
    int bell = -1;
    int bellWatch = -1;
    QSocketNotifier *bellNotifier = nullptr;
    bool rescanNeeded = true;
    //! Our file, while we publish.
    int ownFile = -1;
    qint64 ownFileSize = 0;
    qint64 changeCount = 0;
    Windows published;
    QHash<QByteArray, Windows> peerWindows;
    bool warned = false;
};

}

#endif
