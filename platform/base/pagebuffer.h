#pragma once

// A growable block of bytes on its own anonymous mapping. Past its first 64 KB it grows in huge
// pages, which move as it grows and are never copied, so a store of a million rows neither
// doubles its memory while it grows nor pays for a copy, and takes a fault per 2 MB, not per
// 4 KB; pages cost memory only once written. Offsets stay valid across growth; addresses do not.

#include <cstddef>

namespace tarnwick {

class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::byte* Data() { return data_; }
    const std::byte* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }
    // Room for at least `bytes`; throws std::bad_alloc when the system has no more.
    void Reserve(std::size_t bytes);
    // Gives every page back.
    void Release();

private:
    std::byte* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace tarnwick
