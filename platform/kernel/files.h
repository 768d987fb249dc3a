#pragma once

// The current directory, renames (by path, and of one entry within an opened folder), an entry's
// identity, new folders, deletion and temporary files, with Windows' contract on POSIX. Listings
// are find.h's; opening a folder as a handle is handles.h's.

#include "platform/base/windef.h"
#include "platform/kernel/handles.h"

// Writes the current directory when it fits in `bufferLength` bytes and returns its length
// without the terminator; otherwise returns the bytes needed, terminator included, and leaves
// the buffer untouched; 0 when the directory cannot be read.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

BOOL SetCurrentDirectoryA(LPCSTR pathName);

// Renames a file or folder. Never replaces an existing entry, refuses names Windows refuses
// (control characters and < > : " | ? *), and fails on paths over the path bound. Renaming a
// path to itself succeeds and changes nothing. On failure nothing has changed. Where the file
// system can neither refuse to replace nor link, the new name is first taken by an empty
// placeholder made with an exclusive create (a folder for a folder), which a plain rename
// replaces once it is checked to be still that placeholder, unwritten; a file another program
// renames onto the name or writes into the placeholder in the instant between that check and the
// rename can still be replaced. Where not even the placeholder can be made, the name is checked
// free just before the plain rename, and a name created in that moment can be replaced.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);

// Renames one entry of an opened folder (a handle from CreateFileA or a find handle) to another
// name in the same folder. Both are single names, never paths: a '\' in them is part of the
// name. The same guarantees as MoveFileA; the folder's path is never looked at again.
BOOL MoveFileInFolderA(HANDLE folder, LPCSTR existingName, LPCSTR newName);

// Gives an entry of an opened folder back a name it had before, as MoveFileInFolderA does but
// taking the former name as the file system held it: a name Windows would refuse (a control
// character, a '*', a character cut short) is put back byte for byte. Still single names only,
// and never replaces an existing entry.
BOOL RestoreFileNameInFolderA(HANDLE folder, LPCSTR currentName, LPCSTR formerName);

// The identity of one entry of an opened folder, found by its single name there: the entry
// itself, a link is not followed. A missing name fails with ERROR_FILE_NOT_FOUND. The first
// half of the identifier is the inode; the second is the birth time (nanoseconds since 1970),
// so that a file that later gets the same inode has another identity, as a file id holds a
// sequence number on Windows. The second half is zero where the file system keeps no birth
// time.
BOOL GetFileIdInFolderA(HANDLE folder, LPCSTR name, FILE_ID_INFO* id);

// Creates one folder (its parent must exist); an existing entry of that path fails with
// ERROR_ALREADY_EXISTS. Security attributes are not supported and must be null.
BOOL CreateDirectoryA(LPCSTR pathName, LPVOID securityAttributes);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// MoveFileA, or with MOVEFILE_REPLACE_EXISTING a rename that replaces a file holding the new
// name in one step: a reader sees the old file or the new one, never a mix. A folder is never
// replaced. MOVEFILE_WRITE_THROUGH returns only once the moved file's content and the rename are
// on the disk. Other flags fail with ERROR_INVALID_PARAMETER.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);

// Where a file written to replace `fileName` whole must go: the file at the end of its symbolic
// links (it need not exist yet), so that the links stay links and the file they lead to gets the
// new content. The path is full, its folder without links or "." and "..", so that a temporary
// file made there is beside that file. Returns its length as GetFullPathNameA does, or the bytes
// needed, terminator included, when `bufferLength` is too small. Fails with ERROR_BAD_FILE_TYPE
// when something other than a regular file is there (a folder, a FIFO, a socket, a device): no
// file can stand in for it.
DWORD GetReplacedFileNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer);

inline constexpr DWORD REPLACEFILE_WRITE_THROUGH = 0x1;

// Puts `replacementFileName` in place of the regular file `replacedFileName` in the same folder
// in one step, as MoveFileExA with MOVEFILE_REPLACE_EXISTING, and, as Windows' ReplaceFileA keeps
// the replaced file's attributes, with the replaced file's permissions: a read-only file stays
// read-only, a private one private. The new file is the caller's own. A missing replaced file
// fails with ERROR_FILE_NOT_FOUND; a link, a folder, a FIFO, a socket or a device there with
// ERROR_BAD_FILE_TYPE (pass GetReplacedFileNameA's path to replace what a link leads to).
// REPLACEFILE_WRITE_THROUGH returns once the content and the rename are on the disk. No backup is
// made: `backupFileName`, `exclude` and `reserved` must be null, and other flags fail with
// ERROR_INVALID_PARAMETER. Until the rename the replaced file is untouched.
BOOL ReplaceFileA(LPCSTR replacedFileName, LPCSTR replacementFileName, LPCSTR backupFileName, DWORD replaceFlags,
                  LPVOID exclude, LPVOID reserved);

// Deletes a file (never a folder).
BOOL DeleteFileA(LPCSTR fileName);

// Creates a new empty file in `pathName` named from the first three bytes of `prefix`, a number
// in hexadecimal and ".TMP", and writes its path into `tempFileName` (MAX_PATH bytes). Returns
// the number, or 0 on failure. A `unique` other than 0 is refused (ERROR_NOT_SUPPORTED): the
// service always picks a number whose name is free, and creates the file to keep it.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);

namespace tarnwick {

// Whether Windows accepts `name` as the last component of a path, and it ends on a whole
// character of the code page.
bool IsAcceptableFileName(const char* name);

} // namespace tarnwick
