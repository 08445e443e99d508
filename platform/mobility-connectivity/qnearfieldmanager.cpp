/*
 * Turns a shared NearFieldDevice's peerEntered and peerLeft signals into QNearFieldTarget objects,
 * one per peer name, kept in targets. The constructor attaches, acquiring the device and
 * connecting both slots, and the destructor releases it only if that worked. startTargetDetection
 * also queues a replay of the peers already in range.
 */
#include "qnearfieldmanager.h"

#include "nearfielddevice.h"


namespace QtMobility {

QNearFieldManager::QNearFieldManager(QObject *parent) : QObject(parent)
{
    // In the field from the start, so that peers can bring us into range before detection starts.
    attach();
}

QNearFieldManager::~QNearFieldManager()
{
    if (attached)
        NearFieldDevice::release();
}

bool QNearFieldManager::attach()
{
    if (attached)
        return true;
    NearFieldDevice *device = NearFieldDevice::acquire();
    if (!device)
        return false;
    attached = true;
    connect(device, &NearFieldDevice::peerEntered, this, &QNearFieldManager::onPeerEntered);
    connect(device, &NearFieldDevice::peerLeft, this, &QNearFieldManager::onPeerLeft);
    return true;
}

bool QNearFieldManager::isAvailable() const
{
    return NearFieldDevice::fieldIsPrivate(nullptr);
}

bool QNearFieldManager::startTargetDetection(QNearFieldTarget::Type type)
{
    if (!isAvailable() || !attach())
        return false;
    detecting = true;
    detectionType = type;
    // Peers already in range are reported too, once the caller is back in the event loop.
    QMetaObject::invokeMethod(this, [this] {
        NearFieldDevice *device = NearFieldDevice::acquire();
        if (!device)
            return;
        for (const QString &peer : device->peersInRange())
            onPeerEntered(peer);
        NearFieldDevice::release();
    }, Qt::QueuedConnection);
    return true;
}

void QNearFieldManager::stopTargetDetection()
{
    detecting = false;
}

void QNearFieldManager::onPeerEntered(const QString &peer)
{
    // The queued replay and a live peerEntered for the same name yield only one target.
    if (!detecting || targets.contains(peer))
        return;
    // A target's type is always NfcForumDevice, so any other requested type reports nothing.
    if (detectionType != QNearFieldTarget::AnyTarget && detectionType != QNearFieldTarget::NfcForumDevice)
        return;
    QNearFieldTarget *target = new QNearFieldTarget(peer, this);
    targets.insert(peer, target);
    emit targetDetected(target);
}

void QNearFieldManager::onPeerLeft(const QString &peer)
{
    // Ignores detecting, so targets reported before stopTargetDetection are still reported lost.
    QNearFieldTarget *target = targets.take(peer);
    if (!target)
        return;
    emit targetLost(target);
    // deleteLater lets targetLost's receivers still use the pointer.
    target->deleteLater();
}

}
