#include "platform/base/pagebuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace tarnwick {
namespace {

constexpr std::size_t kFirstCapacity = std::size_t(64) << 10;
// A huge page is 2 MB, all of it in memory once touched: worth it only for a large buffer.
constexpr std::size_t kHugePagesFrom = std::size_t(2) << 20;

void AdviseHugePages(std::byte* data, std::size_t capacity)
{
    // Advice only: a system without huge pages keeps small ones.
    if (capacity >= kHugePagesFrom)
        madvise(data, capacity, MADV_HUGEPAGE);
}

} // namespace

PageBuffer::~PageBuffer()
{
    Release();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , capacity_(std::exchange(other.capacity_, 0))
{
}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void PageBuffer::Reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return;
    std::size_t capacity = std::max(kFirstCapacity, capacity_);
    while (capacity < bytes) {
        if (capacity > SIZE_MAX / 2)
            throw std::bad_alloc();
        capacity *= 2;
    }
    void* grown = data_ == nullptr
        ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
        : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<std::byte*>(grown);
    capacity_ = capacity;
    AdviseHugePages(data_, capacity_);
}

void PageBuffer::Release()
{
    if (data_ != nullptr)
        munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace tarnwick
