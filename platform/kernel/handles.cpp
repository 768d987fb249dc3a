/*
 * Opens and closes folders as handles and answers for the folder behind one. Two tables carry
 * this, each under its own mutex: one maps registered handles to a descriptor, a known identity
 * and an opener, the other holds the handles CreateFileA made. CreateFileA enters a folder in
 * both. CloseHandle accepts a handle from the second alone, while the other handle calls look in
 * the first, so handles registered from elsewhere are answered for but not closed here. The two
 * mutexes are not held together.
 */
#include "platform/kernel/handles.h"

#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick {
namespace {

struct FolderHandle {
    int descriptor = -1;
    std::optional<FILE_ID_INFO> id; // when the listing knew it
    FolderOpener open = nullptr;    // while the descriptor is -1
};

// Live folder handles and their descriptors, so that a stale or foreign handle is refused
// instead of followed. A search walks on a thread of its own while the window's thread renames,
// so the table is shared between threads.
std::mutex folderHandlesMutex;

std::unordered_map<HANDLE, FolderHandle>& FolderHandles()
{
    static std::unordered_map<HANDLE, FolderHandle> handles;
    return handles;
}

// Gives a copy, so the caller can use the entry after the lock is released, even if another thread
// erases it meanwhile.
std::optional<FolderHandle> FindFolderHandle(HANDLE handle)
{
    std::lock_guard lock(folderHandlesMutex);
    const auto found = FolderHandles().find(handle);
    return found != FolderHandles().end() ? std::optional(found->second) : std::nullopt;
}

} // namespace

int FolderDescriptor(HANDLE handle)
{
    const auto folder = FindFolderHandle(handle);
    if (!folder)
        return -1;
    // A listing without a descriptor is opened on the first call that needs it, and later calls
    // find the stored one.
    if (folder->descriptor >= 0 || folder->open == nullptr)
        return folder->descriptor;
    // Opening may wait on the file system, so the table is not held meanwhile.
    const int descriptor = folder->open(handle);
    if (descriptor >= 0) {
        std::lock_guard lock(folderHandlesMutex);
        // The handle may have been unregistered while the table was unlocked, so it is looked up
        // again; operator[] would bring a dead entry back.
        if (const auto found = FolderHandles().find(handle); found != FolderHandles().end())
            found->second.descriptor = descriptor;
    }
    return descriptor;
}

void RegisterFolderHandle(HANDLE handle, int descriptor, const FILE_ID_INFO* id, FolderOpener open)
{
    std::lock_guard lock(folderHandlesMutex);
    // An entry already under this handle is replaced whole, its identity and opener included.
    FolderHandles()[handle] = FolderHandle{descriptor, id != nullptr ? std::optional(*id) : std::nullopt, open};
}

FILE_ID_INFO FileIdOf(std::uint64_t device, std::uint64_t inode)
{
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = ULONGLONG(device);
    static_assert(sizeof inode <= sizeof id.FileId.Identifier);
    // The inode fills the first 8 of the 16 bytes and the rest stay zero from the initialiser, so
    // one file gives the same bytes each time.
    std::memcpy(id.FileId.Identifier, &inode, sizeof inode);
    return id;
}

void UnregisterFolderHandle(HANDLE handle)
{
    std::lock_guard lock(folderHandlesMutex);
    FolderHandles().erase(handle);
}

} // namespace tarnwick

namespace {

// A folder CreateFileA opened; its address is the handle. Find handles close by FindClose.
struct OpenFolder {
    int descriptor = -1;
};

std::mutex openFoldersMutex;

std::unordered_set<HANDLE>& OpenFolders()
{
    static std::unordered_set<HANDLE> folders;
    return folders;
}

} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD /*desiredAccess*/, DWORD /*shareMode*/, LPVOID /*securityAttributes*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    if (creationDisposition != OPEN_EXISTING || (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    const auto full = tarnwick::BoundedFullPath(fileName);
    if (!full)
        return INVALID_HANDLE_VALUE;
    const int descriptor = open(full->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR also comes when a component further up the path is a file, so that case reports
        // ERROR_DIRECTORY too.
        if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            tarnwick::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    auto* folder = new OpenFolder{descriptor};
    {
        std::lock_guard lock(openFoldersMutex);
        OpenFolders().insert(folder);
    }
    tarnwick::RegisterFolderHandle(folder, descriptor);
    return folder;
}

BOOL CloseHandle(HANDLE object)
{
    {
        std::lock_guard lock(openFoldersMutex);
        // Erasing under the lock decides who closes: of two threads closing one handle, the second
        // finds nothing and stops before the pointer is followed.
        if (OpenFolders().erase(object) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    // Unregistered before the close, since the kernel may reuse the descriptor number at once and
    // the table would then lead to another file.
    tarnwick::UnregisterFolderHandle(object);
    auto* folder = static_cast<OpenFolder*>(object);
    close(folder->descriptor);
    delete folder;
    return TRUE;
}

BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info, DWORD bufferSize)
{
    if (infoClass != FileIdInfo) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A null buffer is reported as such whatever its size; a 16-byte one is too small, as
    // FILE_ID_INFO takes 24.
    if (info == nullptr || bufferSize < sizeof(FILE_ID_INFO)) {
        SetLastError(info == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const auto folder = tarnwick::FindFolderHandle(file);
    if (!folder) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (folder->id) {
        std::memcpy(info, &*folder->id, sizeof *folder->id);
        return TRUE;
    }
    struct stat status {};
    if (fstat(folder->descriptor, &status) != 0)
        return tarnwick::FailWithErrno();
    const FILE_ID_INFO id = tarnwick::FileIdOf(status.st_dev, status.st_ino);
    std::memcpy(info, &id, sizeof id);
    return TRUE;
}
