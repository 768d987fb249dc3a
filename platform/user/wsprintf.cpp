#include "platform/user/window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    // Windows' buffer for this call is 1024 bytes at most.
    std::va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, 1024, format, args);
    va_end(args);
    return std::min(written, 1023);
}
