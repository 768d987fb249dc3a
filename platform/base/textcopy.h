#pragma once

// Copying text into a caller's fixed buffer, as every Windows text interface does.

#include <cstddef>
#include <string_view>

namespace tarnwick {

// Copies as much of `text` as fits in `size` bytes with a terminating zero, and terminates
// it; returns the bytes copied. A character that does not fit whole is left out, never cut,
// so the buffer never ends in half of a double-byte character. Writes nothing when `buffer`
// is null or `size` is 0.
std::size_t CopyWholeChars(std::string_view text, char* buffer, std::size_t size);

} // namespace tarnwick
