#pragma once

// The shell's light-weight path helpers.

#include "platform/base/windef.h"

// Ends `path`, a buffer of MAX_PATH bytes, in a separator unless its last whole character
// already is one. The separator is the one the path's syntax reads as such: '/' in a Linux
// path, where a trailing '\' is part of a name (tarnwick::WithTrailingSeparator). Returns the
// new terminator, or null, with nothing changed, when the separator does not fit. An empty
// text stays empty.
LPSTR PathAddBackslashA(LPSTR path);
