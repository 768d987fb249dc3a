#pragma once

// Item lists and the allocator behind them, as the shell's own code uses them. Private to the
// shell.

#include "platform/base/misuse.h"
#include "platform/shell/shlobj.h"

#include <memory>
#include <optional>
#include <cstddef>
#include <string_view>

namespace tarnwick::shell {

// A new list holding `path`, of any length; null when there is no memory for it.
PIDLIST_ABSOLUTE MakeItemList(std::string_view path);
// The path a list holds; nothing for null or a list the shell did not make. The view lives as
// long as the list.
std::optional<std::string_view> PathOf(PCIDLIST_ABSOLUTE list);

// A caller that misuses the shell is told on the standard error stream.
using tarnwick::ReportMisuse;

// The allocator SHGetMalloc gives, without a reference taken.
IMalloc& Allocator();
// The size of a block the shell's allocator gave and has not had back; nothing for any other
// pointer.
std::optional<std::size_t> BlockSize(const void* block);


struct ItemListFree {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using OwnedItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

} // namespace tarnwick::shell
