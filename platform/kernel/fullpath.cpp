/*
 * Turns a path text into its absolute form by string work, asking the system only for the current
 * directory, and only when the text is relative. FullPath does the folding; BoundedFullPath adds
 * argument checks and the length bound for file calls such as CreateFileA, and GetFullPathNameA
 * copies the same result into a caller's buffer. FullPath sets no last error itself, so both
 * wrappers translate errno straight after it fails.
 */
#include "platform/kernel/fullpath.h"

#include "platform/base/codepage.h"
#include "platform/base/pathsyntax.h"
#include "platform/kernel/lasterror.h"

#include <cstring>
#include <unistd.h>
#include <vector>

namespace tarnwick {
namespace {

std::optional<std::string> CurrentDirectory()
{
    // 256 is only the starting size: ERANGE doubles it to 512, then 1024, until the path fits. Any
    // other failure leaves its errno for the caller to translate.
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

// Whether an absolute path has no empty, "." or ".." component: then it is its own full form, as
// the paths of a walk are.
bool IsNormalAbsolute(std::string_view text)
{
    if (text.empty() || text.front() != '/')
        return false;
    // "/" has nothing after the root, so it passes without a turn of the loop. "/a/" passes too,
    // but "/a//" meets an empty component and fails.
    for (std::size_t start = 1; start < text.size();) {
        const std::size_t slash = text.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
        const std::string_view component = text.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> FullPath(std::string_view path)
{
    if (path.empty())
        return std::nullopt;

    std::string text = ToSlashes(path);
    if (IsNormalAbsolute(text))
        return text;
    if (text.front() != '/') {
        auto current = CurrentDirectory();
        if (!current)
            return std::nullopt;
        text = *current + "/" + text;
    }
    const bool trailingSeparator = text.back() == '/';

    // The components are views into text, so text must not change until they are joined below.
    std::vector<std::string_view> components;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        const std::string_view component = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (component.empty() || component == ".")
            continue;
        // A ".." at the root is dropped, so "/../a" gives "/a", while "/a/b/../c" gives "/a/c".
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }

    std::string result;
    for (const auto component : components) {
        result += '/';
        result += component;
    }
    // One test covers both cases, so "/a/../" becomes "/" and not "//".
    if (result.empty() || trailingSeparator)
        result += '/';
    return result;
}

std::optional<std::string> BoundedFullPath(const char* path)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (std::strlen(path) > kMaxPathLength) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return std::nullopt;
    }
    auto full = FullPath(path);
    if (!full) {
        FailWithErrno();
        return std::nullopt;
    }
    // Checked again because a short relative path can pass the bound once the current directory is
    // put before it.
    if (full->size() > kMaxPathLength) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return std::nullopt;
    }
    return full;
}

std::string_view LastComponent(std::string_view fullPath)
{
    const std::size_t slash = fullPath.rfind('/');
    return slash == std::string_view::npos ? fullPath : fullPath.substr(slash + 1);
}

bool IsSingleName(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr)
        return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace tarnwick

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const auto full = tarnwick::FullPath(fileName);
    if (!full) {
        tarnwick::FailWithErrno();
        return 0;
    }
    // For "/a/b" a buffer of 5 bytes is filled and 4 is returned; with 4 bytes nothing is written,
    // filePart included, and 5 is returned.
    if (buffer == nullptr || full->size() + 1 > bufferLength)
        return DWORD(full->size() + 1);
    std::memcpy(buffer, full->c_str(), full->size() + 1);
    if (filePart != nullptr) {
        const auto last = tarnwick::LastComponent(*full);
        *filePart = last.empty() ? nullptr : buffer + (full->size() - last.size());
    }
    return DWORD(full->size());
}
