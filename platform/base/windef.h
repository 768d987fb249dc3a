#pragma once

// The Windows base types, handles and path bounds, with the widths and values the system code
// expects, and the helpers that pack and scale values (MAKELONG, RGB, MulDiv).

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using ULONG = std::uint32_t;
using CHAR = char;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// Path buffers hold this many bytes, the terminating zero included: Linux's PATH_MAX.
inline constexpr int MAX_PATH = 4096;
// The longest name of one folder entry, in bytes, without the terminator: Linux's NAME_MAX.
inline constexpr int MAX_NAME_LENGTH = 255;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Opaque handles. Each kind is a distinct pointer type so that one cannot be passed for another.
#define TARNWICK_DECLARE_HANDLE(name) \
    struct name##__ {                 \
        int unused;                   \
    };                                \
    using name = name##__*

TARNWICK_DECLARE_HANDLE(HINSTANCE);
TARNWICK_DECLARE_HANDLE(HWND);
TARNWICK_DECLARE_HANDLE(HDC);
TARNWICK_DECLARE_HANDLE(HFONT);
TARNWICK_DECLARE_HANDLE(HBITMAP);
TARNWICK_DECLARE_HANDLE(HPALETTE);
TARNWICK_DECLARE_HANDLE(HBRUSH);
TARNWICK_DECLARE_HANDLE(HPEN);
TARNWICK_DECLARE_HANDLE(HICON);
TARNWICK_DECLARE_HANDLE(HMENU);
TARNWICK_DECLARE_HANDLE(HDWP);
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HANDLE = void*;
// Any drawing object: fonts, bitmaps, palettes, brushes and pens all convert to it.
using HGDIOBJ = void*;

#undef TARNWICK_DECLARE_HANDLE

// Packing of two 16-bit values, as messages carry them.
constexpr WORD LOWORD(std::uintptr_t value) { return WORD(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return WORD((value >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD(low) | (DWORD(high) << 16); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM(MAKELONG(low, high)); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(MAKELONG(low, high)); }
constexpr LRESULT MAKELRESULT(WORD low, WORD high) { return LRESULT(MAKELONG(low, high)); }

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return BYTE(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return BYTE((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return BYTE((color >> 16) & 0xFF); }

// An integer resource name, as resources are addressed by number.
inline LPCSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPCSTR>(std::uintptr_t(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0.
int MulDiv(int number, int numerator, int denominator);

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
