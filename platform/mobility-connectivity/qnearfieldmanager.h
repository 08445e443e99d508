#ifndef QTMOBILITY_QNEARFIELDMANAGER_H
#define QTMOBILITY_QNEARFIELDMANAGER_H

#include "qnearfieldtarget.h"
#include "qtmconnectivity_export.h"

#include <QMap>
#include <QObject>

namespace QtMobility {

/*!
 * Detects other NFC devices coming into range and leaving it. NFC is there
 * only while the near field exists (see NearFieldSimulator); this process
 * is then one of its devices.
 */
class QTMCONNECTIVITY_EXPORT QNearFieldManager : public QObject
{
    Q_OBJECT

public:
    explicit QNearFieldManager(QObject *parent = nullptr);
    ~QNearFieldManager() override;

    //! True while the near field exists.
    bool isAvailable() const;

    /*!
     * Reports targets of \a type (AnyTarget: of every kind) coming into range
     * with targetDetected(), also those already in range, and their leaving
     * with targetLost(). False without NFC.
     */
    bool startTargetDetection(QNearFieldTarget::Type type);
    //! Stops reporting new targets; those already reported are still reported lost.
    void stopTargetDetection();

Q_SIGNALS:
    void targetDetected(QNearFieldTarget *target);
    void targetLost(QNearFieldTarget *target);

private Q_SLOTS:
    void onPeerEntered(const QString &peer);
    void onPeerLeft(const QString &peer);

private:
    bool attach();

    bool attached = false;
    bool detecting = false;
    QNearFieldTarget::Type detectionType = QNearFieldTarget::AnyTarget;
    QMap<QString, QNearFieldTarget *> targets;
};

}

#endif
