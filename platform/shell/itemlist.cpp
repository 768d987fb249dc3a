#include "platform/shell/itemlist.h"

#include "platform/kernel/find.h"
#include "platform/kernel/fullpath.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

// The header of a list's block; the path follows it, then a terminator.
struct ITEMIDLIST {
    std::uint32_t signature;
    std::uint32_t length; // bytes of the path, without the terminator
};

namespace tarnwick::shell {
namespace {

constexpr std::uint32_t kSignature = 0x4C444954; // "TIDL"

const char* TextOf(const ITEMIDLIST* list)
{
    return reinterpret_cast<const char*>(list) + sizeof(ITEMIDLIST);
}

// Whether an entry of this full path exists. The listing matches wildcards, so the name found
// must be the very one asked for.
bool Exists(const std::string& path)
{
    if (path == "/")
        return true;
    const std::string_view name = LastComponent(path);
    WIN32_FIND_DATAA found{};
    const HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool exists = false;
    do
        exists = name == found.cFileName;
    while (!exists && FindNextFileA(find, &found));
    FindClose(find);
    return exists;
}

} // namespace

PIDLIST_ABSOLUTE MakeItemList(std::string_view path)
{
    if (path.size() > UINT32_MAX - sizeof(ITEMIDLIST) - 1)
        return nullptr;
    void* block = Allocator().Alloc(sizeof(ITEMIDLIST) + path.size() + 1);
    if (block == nullptr)
        return nullptr;
    auto* list = new (block) ITEMIDLIST{kSignature, std::uint32_t(path.size())};
    char* text = static_cast<char*>(block) + sizeof(ITEMIDLIST);
    std::memcpy(text, path.data(), path.size());
    text[path.size()] = '\0';
    return list;
}

std::optional<std::string_view> PathOf(PCIDLIST_ABSOLUTE list)
{
    if (list == nullptr)
        return std::nullopt;
    // Only a live block of the allocator is read at all, and only as far as it reaches.
    const std::optional<std::size_t> size = BlockSize(list);
    ITEMIDLIST header{};
    if (size && *size >= sizeof header + 1)
        std::memcpy(&header, list, sizeof header);
    if (header.signature != kSignature || header.length != *size - sizeof header - 1) {
        ReportMisuse("item list", "a list the shell did not make, or one given back already");
        return std::nullopt;
    }
    return std::string_view(TextOf(list), header.length);
}

} // namespace tarnwick::shell

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path)
{
    if (path == nullptr)
        return FALSE;
    path[0] = '\0';
    const auto text = tarnwick::shell::PathOf(list);
    if (!text || text->empty() || text->size() > tarnwick::kMaxPathLength)
        return FALSE;
    std::memcpy(path, text->data(), text->size());
    path[text->size()] = '\0';
    return TRUE;
}

PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::optional<std::string> full = tarnwick::BoundedFullPath(path);
    if (!full)
        return nullptr;
    if (full->size() > 1 && full->back() == '/')
        full->pop_back();
    if (!tarnwick::shell::Exists(*full))
        return nullptr;
    return tarnwick::shell::MakeItemList(*full);
}

void ILFree(LPITEMIDLIST list)
{
    tarnwick::shell::Allocator().Free(list);
}
