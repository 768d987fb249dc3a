#include "platform/base/pathsyntax.h"

#include "platform/base/codepage.h"

namespace tarnwick {
namespace {

// Byte index of the last whole character of a non-empty text.
std::size_t LastCharacter(std::string_view text)
{
    std::size_t index = 0;
    std::size_t last = 0;
    while (index < text.size()) {
        last = index;
        index += std::size_t(CharLength(text.substr(index)));
    }
    return last;
}

bool HoldsBackslash(std::string_view text)
{
    for (std::size_t index = 0; index < text.size();) {
        const auto length = std::size_t(CharLength(text.substr(index)));
        if (length == 1 && text[index] == '\\')
            return true;
        index += length;
    }
    return false;
}

} // namespace

bool BackslashSeparates(std::string_view path)
{
    return path.find('/') == std::string_view::npos;
}

bool EndsInSeparator(std::string_view path)
{
    if (path.empty())
        return false;
    // The last character is a separator only when it is a whole single byte; a trail byte
    // equal to '\\' belongs to the character before it.
    const std::size_t last = LastCharacter(path);
    return last == path.size() - 1 && (path[last] == '/' || (path[last] == '\\' && BackslashSeparates(path)));
}

std::string ToSlashes(std::string_view path)
{
    std::string result(path);
    if (!BackslashSeparates(path))
        return result;
    for (std::size_t index = 0; index < result.size();) {
        const auto length = std::size_t(CharLength(std::string_view(result).substr(index)));
        if (length == 1 && result[index] == '\\')
            result[index] = '/';
        index += length;
    }
    return result;
}

std::string WithTrailingSeparator(std::string_view path)
{
    std::string result(path);
    if (path.empty() || EndsInSeparator(path))
        return result;
    if (!BackslashSeparates(path) || !HoldsBackslash(path)) {
        result += '/';
        return result;
    }
    const std::string lastAndBackslash = std::string(path.substr(LastCharacter(path))) + '\\';
    if (CharLength(lastAndBackslash) < int(lastAndBackslash.size())) {
        result += '\\';
        return result;
    }
    return ToSlashes(path) + '/';
}

} // namespace tarnwick
