#pragma once

// The current directory and renames, with Windows' contract on POSIX.

#include "platform/base/windef.h"

// Writes the current directory when it fits in `bufferLength` bytes and returns its length
// without the terminator; otherwise returns the bytes needed, terminator included, and leaves
// the buffer untouched; 0 when the directory cannot be read.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

BOOL SetCurrentDirectoryA(LPCSTR pathName);

// Renames a file or folder. Never replaces an existing entry, refuses names Windows refuses
// (control characters and < > : " | ? *), and fails on paths over the path bound. Renaming a
// path to itself succeeds and changes nothing. On failure nothing has changed.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);

// Renames one entry of an opened folder (a handle from CreateFileA or a find handle) to another
// name in the same folder. Both are single names, never paths: a '\' in them is part of the
// name. The same guarantees as MoveFileA; the folder's path is never looked at again.
BOOL MoveFileInFolderA(HANDLE folder, LPCSTR existingName, LPCSTR newName);

namespace tarnwick {

// Whether Windows accepts `name` as the last component of a path, and it ends on a whole
// character of the code page.
bool IsAcceptableFileName(const char* name);

} // namespace tarnwick
