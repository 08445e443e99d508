#ifndef QTMOBILITY_QNEARFIELDTARGET_H
#define QTMOBILITY_QNEARFIELDTARGET_H

#include "qtmconnectivity_export.h"

#include <QByteArray>
#include <QObject>

namespace QtMobility {

/*!
 * Another NFC device in range of this one, as QNearFieldManager reports it.
 * The manager owns it; it is deleted after targetLost().
 */
class QTMCONNECTIVITY_EXPORT QNearFieldTarget : public QObject
{
    Q_OBJECT

public:
    //! Kinds of target. AnyTarget, the first, asks a detection for every kind.
    enum Type {
        AnyTarget,
        ProprietaryTag,
        NfcTagType1,
        NfcTagType2,
        NfcTagType3,
        NfcTagType4,
        MifareTag,
        NfcForumDevice
    };
    Q_ENUM(Type)

    ~QNearFieldTarget() override;

    //! Devices of the field are NFC Forum devices.
    Type type() const;
    //! The target's identifier: its device name.
    QByteArray uid() const;

private:
    friend class QNearFieldManager;
    friend class QLlcpSocket;
    QNearFieldTarget(const QString &device, QObject *parent);

    QString device;
};

}

#endif
