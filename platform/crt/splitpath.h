#pragma once

// The runtime library's path splitting and composing, with its buffer bounds. Paths are read by
// whole characters of the active code page; which characters separate is the layer's path
// syntax (platform/base/pathsyntax.h).

#include "platform/base/windef.h"

#include <cstddef>

// Buffer sizes, each counting the terminating zero. A directory may be a whole path; a name or
// an extension is at most one folder entry's name.
inline constexpr int _MAX_PATH = MAX_PATH;
inline constexpr int _MAX_DRIVE = 3;
inline constexpr int _MAX_DIR = MAX_PATH;
inline constexpr int _MAX_FNAME = MAX_NAME_LENGTH + 1;
inline constexpr int _MAX_EXT = MAX_NAME_LENGTH + 1;

// Splits `path` into drive, directory, name and extension. Any output may be null; a part that
// is longer than its buffer is cut to the last whole character that fits.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Composes the parts (any may be null or empty) into `path`, a buffer of _MAX_PATH bytes.
// A composition that would not fit leaves `path` empty rather than a cut path that could name
// another file.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// The same with an explicit buffer size; returns 0 on success, ERANGE when the result does not
// fit (the buffer then holds the empty text), EINVAL for a null or empty buffer.
int _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                const char* ext);
