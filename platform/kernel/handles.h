#pragma once

// Opened folders as kernel handles, and what a handle tells of the folder it stands for.
// A folder is opened by its path once and then addressed through the handle, so that what is
// done there happens in that very folder even if its path comes to name another one.

#include "platform/base/windef.h"

#include <cstdint>

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

struct FILE_ID_128 {
    BYTE Identifier[16];
};

// Which volume and which file on it: on Linux the device and the inode.
struct FILE_ID_INFO {
    ULONGLONG VolumeSerialNumber;
    FILE_ID_128 FileId;
};

enum FILE_INFO_BY_HANDLE_CLASS {
    FileIdInfo = 18,
};

// Opens an existing folder (FILE_FLAG_BACKUP_SEMANTICS with OPEN_EXISTING), following links
// as a path does. FIXME: files cannot be opened, nor anything created; those calls fail with
// ERROR_NOT_SUPPORTED. A path that is not a folder fails with ERROR_DIRECTORY.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPVOID securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Closes a handle from CreateFileA; FALSE with ERROR_INVALID_HANDLE for any other value.
BOOL CloseHandle(HANDLE object);

// FileIdInfo only. Besides CreateFileA's handles, a find handle answers for the folder it lists.
BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info, DWORD bufferSize);

namespace tarnwick {

// The open folder descriptor behind a folder or find handle, or -1 for any other value.
int FolderDescriptor(HANDLE handle);

// Find handles register the folder they list, so that handle calls can reach it. A listing that
// learned the folder's identity as it opened it gives it too, sparing the handle call a stat. A
// listing that holds no descriptor (-1) gives `open`, which opens that very folder again when a
// handle call needs it, or gives -1 with errno set.
using FolderOpener = int (*)(HANDLE handle);
void RegisterFolderHandle(HANDLE handle, int descriptor, const FILE_ID_INFO* id = nullptr, FolderOpener open = nullptr);
void UnregisterFolderHandle(HANDLE handle);

// A file's identity from its device and inode.
FILE_ID_INFO FileIdOf(std::uint64_t device, std::uint64_t inode);

} // namespace tarnwick
