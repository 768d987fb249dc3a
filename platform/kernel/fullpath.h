#pragma once

// The full-path service: the absolute form of a path text, made lexically as Windows does
// ("." and ".." folded, repeated separators merged, links not followed). Input separates as the
// layer's path syntax says (platform/base/pathsyntax.h); the paths it makes use '/', and a '\'
// in them is part of a name.

#include "platform/base/windef.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The longest path the file services accept, in bytes, without the terminator.
inline constexpr std::size_t kMaxPathLength = MAX_PATH - 1;

// The absolute form, or nothing when the text is empty or the current directory cannot be
// read. A trailing separator is kept. No length bound is applied.
std::optional<std::string> FullPath(std::string_view path);

// FullPath within the path bound; on failure sets the last error and gives nothing.
std::optional<std::string> BoundedFullPath(const char* path);

// The last component of a full path: what follows its last '/'.
std::string_view LastComponent(std::string_view fullPath);

// Whether `name` is one entry's name: no '/', not empty, "." or "..". A '\' is an ordinary
// character here.
bool IsSingleName(const char* name);

} // namespace tarnwick

// Returns the length of the full path without its terminator when it fits in `bufferLength`
// bytes; otherwise the bytes it needs, terminator included, leaving the buffer untouched;
// 0 on failure. `filePart`, when given, receives the start of the last component.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
