#include "platform/base/module.h"

#include <cstdint>

namespace tarnwick {

HINSTANCE ProgramModule()
{
    // One module holds every resource; its handle only has to be recognisable.
    return reinterpret_cast<HINSTANCE>(std::uintptr_t(0x400000));
}

} // namespace tarnwick
