#include "platform/kernel/find.h"

#include "platform/base/codepage.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_set>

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

struct FindState;

// Live listings, so that a stale or foreign handle is refused instead of followed.
std::unordered_set<const FindState*> g_liveFinds;

FindState* LiveFind(HANDLE handle)
{
    auto* state = static_cast<FindState*>(handle);
    return g_liveFinds.count(state) != 0 ? state : nullptr;
}

struct FindState {
    std::unique_ptr<DIR, int (*)(DIR*)> dir{nullptr, closedir};
    std::string pattern; // the wildcard component
};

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
    data = {};
    const std::size_t length = std::min(std::strlen(name), sizeof data.cFileName - 1);
    std::memcpy(data.cFileName, name, length);
    data.cFileName[length] = '\0';
    // An entry gone since the listing is reported as a plain file, as the listing saw it.
    const DWORD attributes = AttributesOf(dirFd, name, type, name);
    data.dwFileAttributes = attributes != INVALID_FILE_ATTRIBUTES ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL NextMatch(FindState& state, WIN32_FIND_DATAA& data)
{
    const int dirFd = dirfd(state.dir.get());
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(state.dir.get());
        if (entry == nullptr) {
            SetLastError(errno == 0 ? ERROR_NO_MORE_FILES : tarnwick::ErrorFromErrno(errno));
            return FALSE;
        }
        if (tarnwick::MatchesWildcard(state.pattern.c_str(), entry->d_name)) {
            FillFindData(dirFd, entry->d_name, entry->d_type, data);
            return TRUE;
        }
    }
}

} // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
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
    state->pattern = full->substr(slash + 1);
    if (state->pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string folder = slash == 0 ? std::string("/") : full->substr(0, slash);
    state->dir.reset(opendir(folder.c_str()));
    if (!state->dir) {
        tarnwick::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    if (!NextMatch(*state, *findData)) {
        if (GetLastError() == ERROR_NO_MORE_FILES)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    g_liveFinds.insert(state.get());
    tarnwick::RegisterFolderHandle(state.get(), dirfd(state->dir.get()));
    return state.release();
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
    g_liveFinds.erase(state);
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
