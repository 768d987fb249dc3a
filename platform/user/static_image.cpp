#include "platform/user/control_procs.h"

namespace tarnwick::user {

HANDLE LoadResourceImage(HINSTANCE, int, UINT)
{
    // FIXME: picture statics load their bitmap or icon once the drawing layer loads images.
    return nullptr;
}

bool ImageSize(HANDLE, SIZE&)
{
    return false;
}

} // namespace tarnwick::user
