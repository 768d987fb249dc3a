#include "platform/base/textcopy.h"

#include "platform/base/codepage.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

std::size_t CopyWholeChars(std::string_view text, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::size_t copied = 0;
    while (copied < text.size()) {
        // A zero byte inside the text counts as one character, so the scan always moves on.
        const auto length = std::size_t(std::max(1, CharLength(text.substr(copied))));
        if (copied + length > size - 1)
            break;
        copied += length;
    }
    if (copied > 0)
        std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return copied;
}

} // namespace tarnwick
