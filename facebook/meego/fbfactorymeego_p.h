#ifndef FBFACTORYMEEGO_P_H
#define FBFACTORYMEEGO_P_H

namespace FbMeego {

class FbAccountMeego;
class FbFeedsMeego;
class FbUiMeego;

// FbFactoryMeego's state: the adapters it has created, each on its first request.
class FbFactoryMeegoPrivate
{
public:
    FbAccountMeego *account = nullptr;
    FbFeedsMeego *feeds = nullptr;
    FbUiMeego *ui = nullptr;
};

}

#endif
