#include "tests/layout/Interposed.h"

#include <cstdlib>
#include <new>

namespace {

tarnwick::test::HeapCalls g_heapCalls;

std::vector<tarnwick::test::DeferredMoveCall>& DeferredMoves()
{
    static std::vector<tarnwick::test::DeferredMoveCall> moves;
    return moves;
}

} // namespace

// The linker sends the program's own calls of these functions here (-Wl,--wrap); the __real_
// names reach the C library's.
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);

void* __wrap_malloc(std::size_t size)
{
    ++g_heapCalls.mallocs;
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    ++g_heapCalls.mallocs;
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size)
{
    ++g_heapCalls.mallocs;
    return __real_realloc(block, size);
}

void __wrap_free(void* block)
{
    ++g_heapCalls.frees;
    __real_free(block);
}

// DeferWindowPos(HDWP, HWND, HWND, int, int, int, int, UINT), by its C++ name.
HDWP __real__Z14DeferWindowPosP6HDWP__P6HWND__S2_iiiij(HDWP, HWND, HWND, int, int, int, int, UINT);

HDWP __wrap__Z14DeferWindowPosP6HDWP__P6HWND__S2_iiiij(HDWP batch, HWND window, HWND insertAfter, int x, int y,
                                                       int width, int height, UINT flags)
{
    DeferredMoves().push_back({window, insertAfter, x, y, width, height, flags});
    return __real__Z14DeferWindowPosP6HDWP__P6HWND__S2_iiiij(batch, window, insertAfter, x, y, width, height, flags);
}
}

// operator new is replaced for the whole program, so that an allocation anywhere, in the
// engine or in a layer function it calls, is counted.
void* operator new(std::size_t size)
{
    ++g_heapCalls.news;
    if (void* block = __real_malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_heapCalls.news;
    return __real_malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    __real_free(block);
}

void operator delete[](void* block) noexcept
{
    __real_free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    __real_free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    __real_free(block);
}

namespace tarnwick::test {

HeapCalls CountedHeapCalls()
{
    return g_heapCalls;
}

HeapCalls operator-(const HeapCalls& after, const HeapCalls& before)
{
    return {after.mallocs - before.mallocs, after.frees - before.frees, after.news - before.news};
}

const std::vector<DeferredMoveCall>& DeferredMoveCalls()
{
    return DeferredMoves();
}

void ClearDeferredMoveCalls()
{
    DeferredMoves().clear();
}

} // namespace tarnwick::test
