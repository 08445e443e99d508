#ifndef TWPLATFORMFEEDS_H
#define TWPLATFORMFEEDS_H

#include <QObject>

#include "twlink_export.h"

namespace TwPlatform {

/*!
 * Requests to the Twitter client daemon about the events feed.
 */
class TWLINK_EXPORT TwPlatformFeeds : public QObject
{
    Q_OBJECT

public:
    explicit TwPlatformFeeds(QObject *parent);
    ~TwPlatformFeeds() override;

    //! Asks the client daemon to refresh the events feed.
    virtual void refreshedNewsFeed() = 0;
};

}

#endif
