#pragma once

// A pixel surface: what a device context draws into and what a display driver shows. A window
// has one; a bitmap keeps its colours in one. Pixels are 0x00RRGGBB, rows from the top.
//
// For a screen with more device pixels than the program's pixels (a scale of 1.5 or 2), a
// surface keeps a finer copy of itself that every drawing also goes into, so that a display
// driver can draw text there at the screen's resolution and show that copy. What the program
// reads back is always its own pixels.
//
// It belongs to the display, as the one picture both sides share: the drawing layer draws into
// it, and a driver draws text into it and shows it. Everything here is inline, so it needs no library of its own.

#include "platform/base/windef.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tarnwick::display {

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
    void SetPixel(int x, int y, DWORD pixel)
    {
        pixels_[Index(x, y)] = pixel;
        if (IsFine())
            FillFine(FineArea({x, y, x + 1, y + 1}), pixel);
    }

    // Fills the part of `area` that lies on the surface.
    void Fill(const RECT& area, DWORD pixel)
    {
        const RECT clipped = Intersection(area, Bounds());
        for (LONG y = clipped.top; y < clipped.bottom; ++y)
            std::fill_n(pixels_.begin() + std::ptrdiff_t(Index(clipped.left, y)), clipped.right - clipped.left, pixel);
        if (IsFine())
            FillFine(FineArea(clipped), pixel);
    }

    // A new size loses the old content: every pixel becomes `fill`.
    void Resize(int width, int height, DWORD fill = 0)
    {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
        if (IsFine())
            fine_.assign(std::size_t(FineWidth()) * std::size_t(FineHeight()), fill);
    }

    const std::vector<DWORD>& Pixels() const { return pixels_; }

    // Device pixels per pixel, 1 unless set. A new scale starts the finer copy from the pixels
    // as they are, each a block.
    double Scale() const { return scale_; }
    void SetScale(double scale)
    {
        scale = std::clamp(scale, 1.0, 8.0);
        if (scale == scale_)
            return;
        scale_ = scale;
        fine_.clear();
        if (!IsFine())
            return;
        fine_.resize(std::size_t(FineWidth()) * std::size_t(FineHeight()));
        for (int y = 0; y < FineHeight(); ++y)
            for (int x = 0; x < FineWidth(); ++x)
                fine_[FineIndex(x, y)] = pixels_[Index(CoarseOf(x, width_), CoarseOf(y, height_))];
    }

    // The finer copy; at scale 1, the pixels themselves.
    int FineWidth() const { return FineEdge(width_); }
    int FineHeight() const { return FineEdge(height_); }
    RECT FineBounds() const { return {0, 0, FineWidth(), FineHeight()}; }
    // The device pixels that cover `area`; neighbouring areas share no device pixel.
    RECT FineArea(const RECT& area) const
    {
        return {FineEdge(area.left), FineEdge(area.top), FineEdge(area.right), FineEdge(area.bottom)};
    }
    DWORD FinePixel(int x, int y) const { return IsFine() ? fine_[FineIndex(x, y)] : Pixel(x, y); }
    // Draws into the finer copy alone: the caller draws the same into the pixels.
    void SetFinePixel(int x, int y, DWORD pixel)
    {
        if (IsFine())
            fine_[FineIndex(x, y)] = pixel;
        else
            pixels_[Index(x, y)] = pixel;
    }

private:
    bool IsFine() const { return scale_ != 1.0; }
    int FineEdge(int coordinate) const { return IsFine() ? int(std::lround(coordinate * scale_)) : coordinate; }
    // The pixel whose device pixels (FineArea) hold device pixel `fine`.
    int CoarseOf(int fine, int size) const
    {
        int coarse = std::clamp(int((fine + 0.5) / scale_), 0, size - 1);
        while (coarse > 0 && FineEdge(coarse) > fine)
            --coarse;
        while (coarse < size - 1 && FineEdge(coarse + 1) <= fine)
            ++coarse;
        return coarse;
    }

    void FillFine(const RECT& area, DWORD pixel)
    {
        const RECT clipped = Intersection(area, FineBounds());
        for (LONG y = clipped.top; y < clipped.bottom; ++y)
            std::fill_n(fine_.begin() + std::ptrdiff_t(FineIndex(clipped.left, y)), clipped.right - clipped.left, pixel);
    }

    std::size_t Index(int x, int y) const
    {
        assert(Contains(x, y));
        return std::size_t(y) * std::size_t(width_) + std::size_t(x);
    }
    std::size_t FineIndex(int x, int y) const
    {
        assert(x >= 0 && y >= 0 && x < FineWidth() && y < FineHeight());
        return std::size_t(y) * std::size_t(FineWidth()) + std::size_t(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;
    double scale_ = 1.0;     // device pixels per pixel
    std::vector<DWORD> fine_; // FineWidth() by FineHeight(), empty at scale 1
};

} // namespace tarnwick::display
