/*
 * Declares the abstract UI interface: signals only, each relaying one call received on a
 * session-bus entry name, emitted by TwMeego::TwUiMeego.
 */
#ifndef TWPLATFORMUI_H
#define TWPLATFORMUI_H

#include <QObject>
#include <QString>

#include "twlink_export.h"

namespace TwPlatform {

class TWLINK_EXPORT TwPlatformUi : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformUi(QObject *parent);
    ~TwPlatformUi() override;

Q_SIGNALS:
    void showFeedItem(QString id);
    void showProfile(QString id);
    void showCompose(QString id);
    void showDirectMessages();
    void showMessage(QString screenName, QString id);
    void showMentions();
    void showMention(QString id);
};

}

#endif
