#ifndef FBFEEDSMEEGO_P_H
#define FBFEEDSMEEGO_P_H

class ComBraskWalldeskInterface;

namespace FbMeego {

// FbFeedsMeego's state: the client application's proxy, a child of the adapter.
class FbFeedsMeegoPrivate
{
public:
    ComBraskWalldeskInterface *proxy = nullptr;
};

}

#endif
