/*
 * Declares the UI adapter interface: apart from construction it has only four signals, each
 * relaying one view request for the client to connect.
 */
#ifndef FBPLATFORMUI_H
#define FBPLATFORMUI_H

#include <QObject>
#include <QString>

#include "fblink_export.h"

namespace FbPlatform {

class FBLINK_EXPORT FbPlatformUi : public QObject
{
    Q_OBJECT

public:
    explicit FbPlatformUi(QObject *parent);
    ~FbPlatformUi() override;

Q_SIGNALS:
    void showFeedItem(QString id);
    void showProfile(QString id);
    void showMessageCompose(QString id);
    void openView(QString view, QString id);
};

}

#endif
