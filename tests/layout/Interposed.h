#pragma once

// Calls of the test program that are counted or recorded by wrapping them at link time (see
// CMakeLists.txt): the heap, which a solve must leave alone, and DeferWindowPos, whose
// arguments the window model does not keep, as it takes a negative size as none.

#include "platform/base/windef.h"

#include <cstddef>
#include <vector>

namespace tarnwick::test {

struct HeapCalls {
    std::size_t mallocs = 0;  // malloc, calloc and realloc called from the program's own code
    std::size_t frees = 0;    // free called from the program's own code
    std::size_t news = 0;     // operator new, wherever it is called from

    std::size_t Allocations() const { return mallocs + news; }
};

HeapCalls CountedHeapCalls();

// The difference between two counts.
HeapCalls operator-(const HeapCalls& after, const HeapCalls& before);

struct DeferredMoveCall {
    HWND window;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
};

// Every DeferWindowPos the layout engine made since the last clear.
const std::vector<DeferredMoveCall>& DeferredMoveCalls();
void ClearDeferredMoveCalls();

} // namespace tarnwick::test
