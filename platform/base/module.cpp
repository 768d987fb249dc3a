#include "platform/base/module.h"

#include <cstdint>

namespace tarnwick {
namespace {

int g_argumentCount = 0;
char** g_arguments = nullptr;

} // namespace

HINSTANCE ProgramModule()
{
    // One module holds every resource; its handle only has to be recognisable.
    return reinterpret_cast<HINSTANCE>(std::uintptr_t(0x400000));
}

void SetProgramArguments(int count, char** values)
{
    g_argumentCount = values != nullptr ? count : 0;
    g_arguments = values;
}

int ProgramArgumentCount()
{
    return g_argumentCount;
}

LPCSTR ProgramArgument(int index)
{
    return index >= 0 && index < g_argumentCount ? g_arguments[index] : nullptr;
}

} // namespace tarnwick
