/*
 * Builds the ended path in a separate string first, so the caller's buffer stays untouched when
 * the result is too long.
 */
#include "platform/shell/shlwapi.h"

#include "platform/base/pathsyntax.h"

#include <cstring>

LPSTR PathAddBackslashA(LPSTR path)
{
    if (path == nullptr)
        return nullptr;
    const std::string ended = tarnwick::WithTrailingSeparator(path);
    if (ended.size() >= std::size_t(MAX_PATH))
        return nullptr;
    std::memcpy(path, ended.c_str(), ended.size() + 1);
    return path + ended.size();
}
