#ifndef POSITIONINGHANDLER_P_H
#define POSITIONINGHANDLER_P_H

namespace TwMeego {

// PositioningHandler's state. It holds nothing yet (the bus connection keeps
// the subscription); it is there so that state added later does not change
// the size of the exported class.
class PositioningHandlerPrivate
{
};

}

#endif
