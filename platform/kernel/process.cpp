/*
 * Answers Windows-style calls about the running process from Linux's /proc and getpid. Nothing is
 * cached, so a debugger attached later still counts at the next DebugBreak.
 */
#include "platform/kernel/process.h"

#include "platform/base/textcopy.h"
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
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0)
        return tarnwick::FailWithErrno();
    path[length] = '\0';

    // Cut at a whole character, as a caption must not end in half of one.
    tarnwick::CopyWholeChars(std::string_view(path, std::size_t(length)), fileName, size);
    // The length leaves out the terminator: with size 10, a 9-byte path fits and returns 9, while
    // a 10-byte one is cut.
    if (DWORD(length) < size) {
        SetLastError(ERROR_SUCCESS);
        return DWORD(length);
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

namespace tarnwick {

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is ten characters long, and stol skips the tab after it; a tracer of 0 means
        // none.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    }
    // Also reached when the status file cannot be opened.
    return false;
}

} // namespace tarnwick

void DebugBreak()
{
    // Untraced, SIGTRAP would by default end the process.
    if (tarnwick::IsDebuggerAttached())
        std::raise(SIGTRAP);
}
