#pragma once

// A pixel surface: what a device context draws into and what a display driver shows. A window
// has one; a bitmap keeps its colours in one. Pixels are 0x00RRGGBB, rows from the top.
//
// Everything here is inline so that a display driver can draw into a surface without linking
// the drawing layer.

#include "platform/base/windef.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace tarnwick::gdi {

// COLORREF is 0x00BBGGRR; a surface pixel is 0x00RRGGBB.
constexpr DWORD PixelOf(COLORREF color)
{
    return (DWORD(GetRValue(color)) << 16) | (DWORD(GetGValue(color)) << 8) | DWORD(GetBValue(color));
}

constexpr COLORREF ColorOf(DWORD pixel)
{
    return RGB(BYTE((pixel >> 16) & 0xFF), BYTE((pixel >> 8) & 0xFF), BYTE(pixel & 0xFF));
}

constexpr bool IsEmptyArea(const RECT& area)
{
    return area.right <= area.left || area.bottom <= area.top;
}

constexpr RECT Intersection(const RECT& a, const RECT& b)
{
    const RECT both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    return IsEmptyArea(both) ? RECT{0, 0, 0, 0} : both;
}

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, DWORD fill = 0) { Resize(width, height, fill); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT Bounds() const { return {0, 0, width_, height_}; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Callers check Contains first; a pixel outside is a broken invariant.
    DWORD Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, DWORD pixel) { pixels_[Index(x, y)] = pixel; }

    // Fills the part of `area` that lies on the surface.
    void Fill(const RECT& area, DWORD pixel)
    {
        const RECT clipped = Intersection(area, Bounds());
        for (LONG y = clipped.top; y < clipped.bottom; ++y)
            std::fill_n(pixels_.begin() + std::ptrdiff_t(Index(clipped.left, y)), clipped.right - clipped.left, pixel);
    }

    // A new size loses the old content: every pixel becomes `fill`.
    void Resize(int width, int height, DWORD fill = 0)
    {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
    }

    const std::vector<DWORD>& Pixels() const { return pixels_; }

private:
    std::size_t Index(int x, int y) const
    {
        assert(Contains(x, y));
        return std::size_t(y) * std::size_t(width_) + std::size_t(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;
};

} // namespace tarnwick::gdi
