#include "platform/shell/shlwapi.h"

#include "platform/base/pathsyntax.h"

#include <cstring>

LPSTR PathAddBackslashA(LPSTR path)
{
    if (path == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(path);
    const std::string_view text(path, length);
    if (length == 0 || tarnwick::EndsInSeparator(text))
        return path + length;
    if (length + 1 >= std::size_t(MAX_PATH))
        return nullptr;
    path[length] = tarnwick::SeparatorFor(text);
    path[length + 1] = '\0';
    return path + length + 1;
}
