#ifndef TWNOTIFICATIONSMEEGO_P_H
#define TWNOTIFICATIONSMEEGO_P_H

class ComBraskChirpdeskInterface;

namespace TwMeego {

// TwNotificationsMeego's state: the client daemon's proxy, a child of the adapter.
class TwNotificationsMeegoPrivate
{
public:
    ComBraskChirpdeskInterface *proxy = nullptr;
};

}

#endif
