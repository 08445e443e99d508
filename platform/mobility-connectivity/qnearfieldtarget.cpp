/*
 * A target is just a peer's device name: its type is always NfcForumDevice, its uid that name in
 * UTF-8.
 */
#include "qnearfieldtarget.h"

namespace QtMobility {

QNearFieldTarget::QNearFieldTarget(const QString &device, QObject *parent) : QObject(parent), device(device) {}

QNearFieldTarget::~QNearFieldTarget() = default;

QNearFieldTarget::Type QNearFieldTarget::type() const { return NfcForumDevice; }

QByteArray QNearFieldTarget::uid() const { return device.toUtf8(); }

}
