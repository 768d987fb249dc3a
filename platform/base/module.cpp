#include "platform/base/module.h"

#include <cstdint>

namespace tarnwick {
namespace {

int argumentCount = 0;
char** arguments = nullptr;

} // namespace

HINSTANCE ProgramModule()
{
    // One module holds every resource; its handle only has to be recognisable.
    return reinterpret_cast<HINSTANCE>(std::uintptr_t(0x400000));
}

void SetProgramArguments(int count, char** values)
{
    argumentCount = values != nullptr ? count : 0;
    arguments = values;
}

int ProgramArgumentCount()
{
    return argumentCount;
}

LPCSTR ProgramArgument(int index)
{
    return index >= 0 && index < argumentCount ? arguments[index] : nullptr;
}

} // namespace tarnwick
