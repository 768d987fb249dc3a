#pragma once

// Which characters separate folders in a path text. A Linux name may hold '\', so a text that
// holds a '/' is a Linux path, where only '/' separates and a '\' belongs to its name; a text
// without one is read as Windows reads it, '\' separating. Every path the layer makes holds a
// '/', so a name's '\' in it is never split. Texts are judged by whole characters of the active
// code page: a trail byte equal to '\' is part of its character.

#include <string>
#include <string_view>

namespace tarnwick {

// Whether '\' separates in `path`: it holds no '/'. No supported code page uses '/' as a trail
// byte, so a byte search is exact.
bool BackslashSeparates(std::string_view path);

// Whether the last whole character of `path` is a separator; false for the empty text.
bool EndsInSeparator(std::string_view path);

// The same path with '/' for every separator: a Windows text's separating '\'s become '/', a
// trail byte equal to '\' stays; a Linux path is unchanged.
std::string ToSlashes(std::string_view path);

// `path` ending in a separator, so that what follows it is read as a name inside it: '\' after
// a Windows text that already uses it, '/' after every other. A lone lead byte at the end of
// a Windows text would swallow a '\' as its trail byte, so such a text takes '/' throughout,
// which names the same folder. An empty text stays empty.
std::string WithTrailingSeparator(std::string_view path);

} // namespace tarnwick
