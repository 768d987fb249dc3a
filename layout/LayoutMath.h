#pragma once

// The engine's 32-bit arithmetic. Sums and products wrap as the machine's registers do, so a
// table with absurd offsets gives absurd rectangles but never undefined behaviour; divisions
// truncate toward zero.

#include "platform/base/windef.h"

inline int LayoutAdd(int a, int b)
{
    return int(DWORD(a) + DWORD(b));
}

inline int LayoutSub(int a, int b)
{
    return int(DWORD(a) - DWORD(b));
}

// a * b / c with a signed 32-bit product; c is a positive constant of the caller.
inline int LayoutMulDiv(int a, int b, int c)
{
    return int(DWORD(a) * DWORD(b)) / c;
}
