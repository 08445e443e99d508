/*
 * Declares the abstract feeds interface, whose single pure virtual asks the client to refresh the
 * events feed.
 */
#ifndef TWPLATFORMFEEDS_H
#define TWPLATFORMFEEDS_H

#include <QObject>

#include "twlink_export.h"

namespace TwPlatform {

class TWLINK_EXPORT TwPlatformFeeds : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformFeeds(QObject *parent);
    ~TwPlatformFeeds() override;

    virtual void refreshedNewsFeed() = 0;
};

}

#endif
