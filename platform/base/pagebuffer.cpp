#include "platform/base/pagebuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tarnwick {
namespace {

constexpr std::size_t kFirstCapacity = std::size_t(64) << 10;
// A huge page: 2 MB on a 2 MB boundary. A buffer past its first small pages grows in them, as a
// small page fresh from the system costs a fault every 4 KB.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// A fresh area of `capacity` bytes starting on a huge page's boundary, or null.
std::byte* HugePageAlignedArea(std::size_t capacity)
{
    const std::size_t reserved = capacity + kHugePage;
    void* area = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    if (start + reserved > aligned + capacity)
        munmap(reinterpret_cast<void*>(aligned + capacity), start + reserved - (aligned + capacity));
    // Before the first byte is written, or the first pages are small ones. Advice only: a system
    // without huge pages keeps small ones.
    madvise(reinterpret_cast<void*>(aligned), capacity, MADV_HUGEPAGE);
    return reinterpret_cast<std::byte*>(aligned);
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
    // A buffer that outgrows its first small pages goes straight to a huge page's size.
    std::size_t capacity = capacity_ == 0 ? kFirstCapacity : std::max(kHugePage, capacity_);
    while (capacity < bytes) {
        if (capacity > SIZE_MAX / 2)
            throw std::bad_alloc();
        capacity *= 2;
    }
    void* grown = MAP_FAILED;
    if (capacity < kHugePage) {
        // Only a first buffer is smaller: once grown, a buffer is a huge page at least.
        grown = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else if (std::byte* aligned = HugePageAlignedArea(capacity)) {
        // Huge pages lie on their own boundaries: huge pages move to an area that starts on one;
        // the first small pages are copied, as moved in they would keep their huge page from forming.
        if (capacity_ >= kHugePage) {
            grown = mremap(data_, capacity_, capacity, MREMAP_MAYMOVE | MREMAP_FIXED, aligned);
            if (grown == MAP_FAILED)
                munmap(aligned, capacity);
        } else {
            if (data_ != nullptr) {
                std::memcpy(aligned, data_, capacity_);
                munmap(data_, capacity_);
            }
            grown = aligned;
        }
    }
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<std::byte*>(grown);
    capacity_ = capacity;
}

void PageBuffer::Release()
{
    if (data_ != nullptr)
        munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace tarnwick
