#ifndef TWFACTORYMEEGO_P_H
#define TWFACTORYMEEGO_P_H

namespace TwMeego {

class TwAccountMeego;
class TwFeedsMeego;
class TwNotificationsMeego;
class TwUiMeego;

// TwFactoryMeego's state: the adapters it has created, each on its first request.
class TwFactoryMeegoPrivate
{
public:
    TwAccountMeego *account = nullptr;
    TwFeedsMeego *feeds = nullptr;
    TwUiMeego *ui = nullptr;
    TwNotificationsMeego *notifications = nullptr;
};

}

#endif
