#include "platform/kernel/process.h"

#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module != nullptr || fileName == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0)
        return tarnwick::FailWithErrno();
    path[length] = '\0';

    if (DWORD(length) < size) {
        std::memcpy(fileName, path, std::size_t(length) + 1);
        SetLastError(ERROR_SUCCESS);
        return DWORD(length);
    }
    // Cut at a whole character, as a caption must not end in half of one.
    DWORD kept = 0;
    while (kept < DWORD(length)) {
        const auto next = kept + DWORD(tarnwick::CharLength(path + kept));
        if (next > size - 1)
            break;
        kept = next;
    }
    std::memcpy(fileName, path, kept);
    fileName[kept] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

namespace tarnwick {

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    }
    return false;
}

} // namespace tarnwick

void DebugBreak()
{
    if (tarnwick::IsDebuggerAttached())
        std::raise(SIGTRAP);
}
