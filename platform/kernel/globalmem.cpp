/*
 * Keeps each allocated block in a table keyed by its handle, which is the address of the Block
 * record and not of the bytes it holds. GlobalAlloc adds the entry, GlobalLock hands out the bytes
 * and counts the lock, and GlobalFree drops the entry and its memory together, ending every
 * pointer GlobalLock gave for it.
 */
#include "platform/kernel/globalmem.h"

#include "platform/kernel/lasterror.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

// Live blocks by handle, so that a stale or foreign handle is refused instead of followed.
std::unordered_map<HGLOBAL, std::unique_ptr<Block>>& Blocks()
{
    static std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;
    return blocks;
}

Block* Find(HGLOBAL memory)
{
    const auto found = Blocks().find(memory);
    return found != Blocks().end() ? found->second.get() : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    auto block = std::make_unique<Block>();
    // A request for 0 bytes still gets one, so locking it gives a real pointer, while GlobalSize
    // reports 0.
    block->bytes.reset(new (std::nothrow) std::byte[bytes == 0 ? 1 : bytes]());
    if (!block->bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    (void)flags; // every block is zeroed, so GMEM_ZEROINIT is always kept
    block->size = bytes;
    // Taken before the move below, which leaves block null.
    const HGLOBAL handle = block.get();
    Blocks().emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    Block* block = Find(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    Block* block = Find(memory);
    if (block == nullptr || block->locks == 0)
        return FALSE;
    // TRUE means still locked: after two locks, the first unlock gives TRUE and the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL memory)
{
    const Block* block = Find(memory);
    return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (Blocks().erase(memory) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}
