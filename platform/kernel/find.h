#pragma once

// Directory listings in the form of Windows' find calls, and the attributes of one path. A listing
// gives every entry that matches the pattern's last component ('*' and '?' wildcards), "." and
// ".." and hidden entries included; a link to a folder is reported as a folder. A listing is part
// of a walk, which reads its subfolders ahead where listings are slow (readahead.h).

#include "platform/base/windef.h"

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    // A Linux name fits, so the record stays small in every frame of a walk.
    CHAR cFileName[MAX_NAME_LENGTH + 1];
};

using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// The first matching entry, or INVALID_HANDLE_VALUE when the folder cannot be listed, the
// pattern (in its full form) is over the path bound, or nothing matches. The handle answers
// GetFileInformationByHandleEx for the folder it lists.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
// The next matching entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

namespace tarnwick {

// Windows wildcard matching of one name by whole characters; "*.*" matches every name.
bool MatchesWildcard(const char* pattern, const char* name);

// Every entry of the folder named `name` in the live listing `parentFind`, from the first on,
// as FindFirstFileA gives them. The folder is opened from the one the parent listing reads,
// whatever its path names by now, so a walk never looks a path up again on its way down; and
// the subfolders of a listing a walk goes down into are read ahead of it. Fails as
// FindFirstFileA, and when `name` is not one entry's name or the folder's full pattern would
// pass the path bound.
HANDLE FindFirstFileInFolder(HANDLE parentFind, LPCSTR name, LPWIN32_FIND_DATAA findData);

// The full path of the folder a live listing reads, ending in '/', as the listing started on
// it, or null with ERROR_INVALID_HANDLE. The text lasts until FindClose: the path is composed
// once, as the listing starts, for everyone who names its entries.
LPCSTR GetListedFolder(HANDLE findFile);

// A walk down a folder tree: the listings started in it (FindFirstFileInWalk) and those opened
// from them (FindFirstFileInFolder) hand it the subfolders they meet, in its order, and it reads
// them ahead where listings are slow. Ending it drops what it read ahead and ends its threads;
// a read of a folder that never answers is left to its thread. A listing started with
// FindFirstFileA is a walk of its own, ended with its last listing. A walk belongs to the thread
// that began it.
HANDLE BeginFolderWalk();
BOOL EndFolderWalk(HANDLE walk);
// As FindFirstFileA, the first listing of `walk`.
HANDLE FindFirstFileInWalk(HANDLE walk, LPCSTR fileName, LPWIN32_FIND_DATAA findData);

} // namespace tarnwick

// The attributes of the file or folder a path names (a link: what it points at, and
// FILE_ATTRIBUTE_REPARSE_POINT), or INVALID_FILE_ATTRIBUTES with the last error set when there is
// none. A dangling link is a file.
DWORD GetFileAttributesA(LPCSTR fileName);
