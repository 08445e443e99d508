#ifndef TWFEEDSMEEGO_P_H
#define TWFEEDSMEEGO_P_H

class ComBraskChirpdeskInterface;

namespace TwMeego {

// TwFeedsMeego's state: the client daemon's proxy, made once and kept.
class TwFeedsMeegoPrivate
{
public:
    ComBraskChirpdeskInterface *proxy = nullptr;
};

}

#endif
