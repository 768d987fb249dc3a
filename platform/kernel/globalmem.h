#pragma once

// Movable global memory, the form in which text travels through the clipboard.

#include "platform/base/windef.h"

#include <cstddef>

using HGLOBAL = HANDLE;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of `bytes` bytes (zeroed with GMEM_ZEROINIT), or null with the last error set.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's memory, or null for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
// Null on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);
