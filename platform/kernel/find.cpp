#include "platform/kernel/find.h"

#include "platform/base/codepage.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/listingread.h"
#include "platform/kernel/readahead.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace tarnwick {

bool MatchesWildcard(const char* pattern, const char* name)
{
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0)
        return true;
    // Iterative matching with one back-track point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        const int nameLength = CharLength(name);
        const int patternLength = CharLength(pattern);
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0'
                   && ((*pattern == '?' && patternLength == 1)
                       || (patternLength == nameLength && std::memcmp(pattern, name, std::size_t(nameLength)) == 0))) {
            pattern += patternLength;
            name += nameLength;
        } else if (star != nullptr) {
            pattern = star + 1;
            resume += CharLength(resume);
            name = resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

} // namespace tarnwick

namespace {

// A listing reads the folder's entries in blocks straight from the kernel: a walk lists every
// folder of a tree, and this costs no system call beyond opening, one block per 32 KB of entries
// and closing.
constexpr std::size_t kBlockSize = 32 * 1024;
using Block = std::unique_ptr<std::byte[]>;

// Blocks of listings that have ended, for the next ones: a walk starts and ends a listing per
// folder, one inside the other. A walk is one thread's, so each thread keeps its own.
thread_local std::vector<Block> spareBlocks;

Block TakeBlock()
{
    if (spareBlocks.empty())
        return Block(new std::byte[kBlockSize]);
    Block block = std::move(spareBlocks.back());
    spareBlocks.pop_back();
    return block;
}

struct FindState {
    ~FindState()
    {
        if (readsAhead)
            walk->End(serial);
        if (block)
            spareBlocks.push_back(std::move(block));
    }

    // The walk the listing is part of, which outlives its folder.
    std::shared_ptr<tarnwick::FolderWalk> walk;
    // Null for a leaf read ahead, whose folder was closed once read (ListingAhead::closed): it
    // is opened again from its parent's, by its name there, should anything need it.
    std::shared_ptr<tarnwick::OpenedFolder> opened;
    std::shared_ptr<tarnwick::OpenedFolder> parentFolder;
    std::string name;
    std::uint64_t serial = tarnwick::NewListingSerial();
    bool readsAhead = false; // its subfolders are read ahead, as a walk lists them next
    bool inWalk = false;     // opened from its parent's listing, as a walk goes down
    // The folder's full path, ending in '/', as the listing started on it: composed once here,
    // for the path bound of its subfolders and for the callers that name its entries.
    std::string folder;
    std::string pattern;     // the wildcard component
    // Entries read ahead come first; past them the listing reads on, unless they ran to the end.
    std::vector<std::byte> ahead;
    std::size_t aheadOffset = 0;
    bool aheadEnds = false;
    int aheadError = 0; // errno of the read that ended them
    std::optional<FILE_ID_INFO> id; // the folder's, when known as it was opened
    Block block;
    std::size_t offset = 0; // of the next entry in the block
    std::size_t filled = 0; // bytes of entries in the block
    bool readToEnd = false; // the block's last entry is the folder's last
};

// Live listings, so that a stale or foreign handle is refused instead of followed. A listing
// belongs to the thread that started it: a search walks on a thread of its own, and one left
// waiting on a folder that never answers shares nothing with the next.
thread_local std::unordered_set<FindState*> liveFinds;

FindState* LiveFind(HANDLE handle)
{
    auto* state = static_cast<FindState*>(handle);
    return liveFinds.count(state) != 0 ? state : nullptr;
}

// Where in the listing's block the entry named `name` is, looked for among those given out: a
// caller may be an entry ahead of the one it opens. The block starts with the entry when it is
// not among them, as when the entry ended the block before.
std::size_t OffsetOf(const FindState& state, const char* name)
{
    for (std::size_t offset = 0; offset < state.offset && offset < state.filled;) {
        const auto* entry = reinterpret_cast<const dirent64*>(state.block.get() + offset);
        if (std::strcmp(entry->d_name, name) == 0)
            return offset;
        offset += entry->d_reclen;
    }
    return 0;
}

// The listing's folder, opened again where it was closed as a leaf: it must be the very folder
// that was listed, or it is gone.
int Descriptor(FindState& state)
{
    if (state.opened)
        return state.opened->fd;
    const int fd = openat(state.parentFolder->fd, state.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    state.opened = state.walk->Opened(fd);
    struct stat status {};
    const FILE_ID_INFO id =
        fstat(fd, &status) == 0 ? tarnwick::FileIdOf(status.st_dev, status.st_ino) : FILE_ID_INFO{};
    if (!state.id || std::memcmp(&id, &*state.id, sizeof id) != 0) {
        state.opened.reset();
        errno = ENOENT;
        return -1;
    }
    return fd;
}

// Opens a listing's folder from a live listing of its parent, which spares the kernel a lookup
// of every component of a long path and stays with the folder the parent's listing reads. Where
// listings are slow, the subfolders of both are read ahead from then on; elsewhere the walk's
// own listings are timed, to learn whether they are.
bool OpenSubfolder(FindState& parent, const char* name, FindState& state)
{
    state.inWalk = true;
    state.walk = parent.walk;
    tarnwick::FolderWalk& walk = *state.walk;
    const int parentFd = Descriptor(parent);
    if (parentFd < 0)
        return false;
    if (walk.ReadsAhead(parentFd)) {
        if (!parent.readsAhead) {
            parent.readsAhead = true;
            const std::size_t from = OffsetOf(parent, name);
            walk.Met(parent.serial, parent.opened, parent.block.get() + from, parent.filled - from);
        }
        state.readsAhead = true;
    }
    if (auto ahead = state.readsAhead ? walk.Take(parent.serial, name, state.serial) : std::nullopt) {
        state.serial = ahead->serial;
        state.opened = std::move(ahead->folder);
        if (!state.opened && !ahead->closed) {
            errno = ahead->error;
            return false;
        }
        state.parentFolder = parent.opened;
        state.name = name;
        state.ahead = std::move(ahead->entries);
        state.aheadEnds = ahead->complete || ahead->error != 0;
        state.aheadError = ahead->error;
        state.id = ahead->id;
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!state.readsAhead) {
        const int error = errno;
        walk.NoteOwnListing(std::chrono::steady_clock::now() - start);
        errno = error;
    }
    if (fd < 0 && tarnwick::OutOfDescriptors(errno)) {
        // The listings read ahead hold descriptors the walk itself needs.
        walk.Shed();
        fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    state.opened = walk.Opened(fd);
    return true;
}

// An entry's attributes. Its type comes from the listing where there is one; a file system that
// does not give it costs one stat, and a link one more to learn what it points at.
DWORD AttributesOf(int dirFd, const char* path, unsigned char type, const char* name)
{
    bool isDirectory = type == DT_DIR;
    bool isLink = type == DT_LNK;
    struct stat info {};
    if (type == DT_UNKNOWN) {
        if (fstatat(dirFd, path, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return INVALID_FILE_ATTRIBUTES;
        isLink = S_ISLNK(info.st_mode);
        isDirectory = S_ISDIR(info.st_mode);
    }
    if (isLink) {
        // A link counts as what it points at; a dangling one is a file.
        isDirectory = fstatat(dirFd, path, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }

    DWORD attributes = 0;
    if (isDirectory)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

void FillFindData(int dirFd, const char* name, unsigned char type, WIN32_FIND_DATAA& data)
{
    const std::size_t length = std::min(std::strlen(name), sizeof data.cFileName - 1);
    std::memcpy(data.cFileName, name, length);
    data.cFileName[length] = '\0';
    // An entry gone since the listing is reported as a plain file, as the listing saw it.
    const DWORD attributes = AttributesOf(dirFd, name, type, name);
    data.dwFileAttributes = attributes != INVALID_FILE_ATTRIBUTES ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// The next entry of the listing, or null with the last error set after the last one.
const dirent64* NextEntry(FindState& state)
{
    if (state.aheadOffset < state.ahead.size()) {
        const auto* entry = reinterpret_cast<const dirent64*>(state.ahead.data() + state.aheadOffset);
        state.aheadOffset += entry->d_reclen;
        return entry;
    }
    if (state.aheadEnds) {
        SetLastError(state.aheadError == 0 ? ERROR_NO_MORE_FILES : tarnwick::ErrorFromErrno(state.aheadError));
        return nullptr;
    }
    if (state.offset >= state.filled) {
        if (state.readToEnd) {
            SetLastError(ERROR_NO_MORE_FILES);
            return nullptr;
        }
        if (!state.block)
            state.block = TakeBlock();
        const bool timed = state.inWalk && !state.readsAhead;
        const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        const ssize_t filled = getdents64(state.opened->fd, state.block.get(), kBlockSize);
        if (timed) {
            const int error = errno;
            state.walk->NoteOwnListing(std::chrono::steady_clock::now() - start);
            errno = error;
        }
        if (filled <= 0) {
            SetLastError(filled == 0 ? ERROR_NO_MORE_FILES : tarnwick::ErrorFromErrno(errno));
            return nullptr;
        }
        state.offset = 0;
        state.filled = std::size_t(filled);
        state.readToEnd = tarnwick::ReachesEnd(state.block.get(), state.filled);
        if (state.readsAhead)
            state.walk->Met(state.serial, state.opened, state.block.get(), state.filled);
    }
    const auto* entry = reinterpret_cast<const dirent64*>(state.block.get() + state.offset);
    state.offset += entry->d_reclen;
    return entry;
}

BOOL NextMatch(FindState& state, WIN32_FIND_DATAA& data)
{
    while (const dirent64* entry = NextEntry(state)) {
        if (tarnwick::MatchesWildcard(state.pattern.c_str(), entry->d_name)) {
            FillFindData(state.opened ? state.opened->fd : -1, entry->d_name, entry->d_type, data);
            return TRUE;
        }
    }
    return FALSE;
}

// A listing opened, from its first match on; it fails as FindFirstFileA does when none matches.
HANDLE StartListing(std::unique_ptr<FindState> state, WIN32_FIND_DATAA& findData)
{
    if (!NextMatch(*state, findData)) {
        if (GetLastError() == ERROR_NO_MORE_FILES)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    liveFinds.insert(state.get());
    // A leaf read ahead is opened again only for a handle call that needs its folder.
    const auto reopen = [](HANDLE handle) { return Descriptor(*static_cast<FindState*>(handle)); };
    tarnwick::RegisterFolderHandle(state.get(), state->opened ? state->opened->fd : -1, state->id ? &*state->id : nullptr,
                                   state->opened ? nullptr : +reopen);
    return state.release();
}

// The walks begun by BeginFolderWalk, so that a stale or foreign handle is refused.
std::mutex walkHandlesMutex;
std::unordered_set<const void*> walkHandles;

struct WalkHandle {
    std::shared_ptr<tarnwick::FolderWalk> walk = std::make_shared<tarnwick::FolderWalk>();
};

std::shared_ptr<tarnwick::FolderWalk> WalkOf(HANDLE handle)
{
    std::lock_guard lock(walkHandlesMutex);
    return walkHandles.count(handle) != 0 ? static_cast<WalkHandle*>(handle)->walk : nullptr;
}

// The listing of a pattern's folder, found by its path, as the walk's first.
HANDLE FindFirstInWalk(std::shared_ptr<tarnwick::FolderWalk> walk, LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const auto full = tarnwick::BoundedFullPath(fileName);
    if (!full)
        return INVALID_HANDLE_VALUE;

    const std::size_t slash = full->rfind('/');
    auto state = std::make_unique<FindState>();
    state->walk = std::move(walk);
    state->pattern = full->substr(slash + 1);
    if (state->pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    state->folder.assign(*full, 0, slash + 1);
    const int fd = open(state->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        tarnwick::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    state->opened = state->walk->Opened(fd);
    return StartListing(std::move(state), *findData);
}

} // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    // A listing started outside a walk is a walk of its own, which ends with its last listing.
    return FindFirstInWalk(std::make_shared<tarnwick::FolderWalk>(), fileName, findData);
}

HANDLE tarnwick::BeginFolderWalk()
{
    auto* handle = new WalkHandle;
    std::lock_guard lock(walkHandlesMutex);
    walkHandles.insert(handle);
    return handle;
}

BOOL tarnwick::EndFolderWalk(HANDLE walk)
{
    {
        std::lock_guard lock(walkHandlesMutex);
        if (walkHandles.erase(walk) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete static_cast<WalkHandle*>(walk);
    return TRUE;
}

HANDLE tarnwick::FindFirstFileInWalk(HANDLE walk, LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    std::shared_ptr<FolderWalk> folderWalk = WalkOf(walk);
    if (!folderWalk) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirstInWalk(std::move(folderWalk), fileName, findData);
}

HANDLE tarnwick::FindFirstFileInFolder(HANDLE parentFind, LPCSTR name, LPWIN32_FIND_DATAA findData)
{
    FindState* parent = LiveFind(parentFind);
    if (parent == nullptr || findData == nullptr || !tarnwick::IsSingleName(name)) {
        SetLastError(parent == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The same bound as the subfolder's full pattern ("folder/name/*") would meet.
    const std::size_t nameLength = std::strlen(name);
    if (parent->folder.size() + nameLength + 2 > tarnwick::kMaxPathLength) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    auto state = std::make_unique<FindState>();
    state->pattern.push_back('*');
    if (!OpenSubfolder(*parent, name, *state)) {
        tarnwick::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    state->folder.reserve(parent->folder.size() + nameLength + 1);
    state->folder.append(parent->folder).append(name, nameLength).push_back('/');
    return StartListing(std::move(state), *findData);
}

LPCSTR tarnwick::GetListedFolder(HANDLE findFile)
{
    const FindState* state = LiveFind(findFile);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return state->folder.c_str();
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    FindState* state = LiveFind(findFile);
    if (state == nullptr || findData == nullptr) {
        SetLastError(state == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return NextMatch(*state, *findData);
}

BOOL FindClose(HANDLE findFile)
{
    FindState* state = LiveFind(findFile);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    liveFinds.erase(state);
    tarnwick::UnregisterFolderHandle(state);
    delete state;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    const auto path = tarnwick::BoundedFullPath(fileName);
    if (!path)
        return INVALID_FILE_ATTRIBUTES;
    const std::size_t slash = path->rfind('/');
    const DWORD attributes = AttributesOf(AT_FDCWD, path->c_str(), DT_UNKNOWN, path->c_str() + slash + 1);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        tarnwick::FailWithErrno();
    return attributes;
}
