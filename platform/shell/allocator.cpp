#include "platform/shell/itemlist.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace tarnwick::shell {
namespace {

// Every block is kept by its address, so that Free can refuse a pointer the allocator never
// gave instead of corrupting the heap, and an item list can be told from a stray pointer.
class ShellAllocator final : public IMalloc {
public:
    ULONG AddRef() override { return ++references_; }

    ULONG Release() override
    {
        if (references_ == 0) {
            ReportMisuse("IMalloc::Release", "more releases than references");
            return 0;
        }
        return --references_;
    }

    void* Alloc(SIZE_T size) override
    {
        // A block of no bytes is still a block of its own, as Windows gives one.
        std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[size == 0 ? 1 : size]);
        if (bytes == nullptr)
            return nullptr;
        void* address = bytes.get();
        blocks_.emplace(address, Block{std::move(bytes), size});
        return address;
    }

    void Free(void* block) override
    {
        if (block == nullptr)
            return;
        if (blocks_.erase(block) == 0)
            ReportMisuse("IMalloc::Free", "a block the shell's allocator did not give, or has had back already");
    }

    std::optional<std::size_t> SizeOf(const void* block) const
    {
        const auto found = blocks_.find(const_cast<void*>(block));
        if (found == blocks_.end())
            return std::nullopt;
        return found->second.size;
    }

    int LiveBlocks() const { return int(blocks_.size()); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0; // as asked for
    };

    std::unordered_map<void*, Block> blocks_;
    ULONG references_ = 0;
};

ShellAllocator& TheAllocator()
{
    static ShellAllocator allocator;
    return allocator;
}

} // namespace

IMalloc& Allocator()
{
    return TheAllocator();
}

std::optional<std::size_t> BlockSize(const void* block)
{
    if (block == nullptr)
        return std::nullopt;
    return TheAllocator().SizeOf(block);
}

int LiveShellBlocks()
{
    return TheAllocator().LiveBlocks();
}

} // namespace tarnwick::shell

HRESULT SHGetMalloc(LPMALLOC* allocator)
{
    if (allocator == nullptr)
        return E_INVALIDARG;
    IMalloc& shared = tarnwick::shell::Allocator();
    shared.AddRef();
    *allocator = &shared;
    return S_OK;
}
