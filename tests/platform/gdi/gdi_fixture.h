#pragma once

// What the drawing tests share: a fixture that fails a test leaving any drawing object behind
// and puts the system colours and test resources back, and a surface with a device context.

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tarnwick::test {

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override { startCount_ = gdi::LiveObjectCount(); }

    void TearDown() override
    {
        EXPECT_EQ(gdi::LiveObjectCount(), startCount_) << "a drawing object was left behind";
        gdi::RestoreDefaultSysColors();
        for (WORD id : bitmaps_)
            gdi::UnregisterBitmapResource(id);
        for (WORD id : icons_)
            gdi::UnregisterIconResource(id);
    }

    void AddBitmap(WORD id, gdi::BitmapResource bitmap)
    {
        ASSERT_TRUE(gdi::RegisterBitmapResource(id, std::move(bitmap)));
        bitmaps_.push_back(id);
    }

    void AddIcon(WORD id, gdi::IconResource icon)
    {
        ASSERT_TRUE(gdi::RegisterIconResource(id, std::move(icon)));
        icons_.push_back(id);
    }

private:
    int startCount_ = 0;
    std::vector<WORD> bitmaps_;
    std::vector<WORD> icons_;
};

// A window-like surface and a device context drawing into it, ended together.
class SurfaceDC {
public:
    SurfaceDC(int width, int height, COLORREF fill = RGB(0, 0, 0))
        : surface(width, height, gdi::PixelOf(fill))
        , hdc(gdi::CreateSurfaceDC(surface))
    {
    }
    ~SurfaceDC() { DeleteDC(hdc); }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;

    COLORREF At(int x, int y) const { return gdi::ColorOf(surface.Pixel(x, y)); }

    gdi::Surface surface;
    HDC hdc;
};

// A surface as rows of characters, one per pixel, named by `legend`; '?' for any other colour.
inline std::vector<std::string> Picture(const gdi::Surface& surface, const std::map<COLORREF, char>& legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x) {
            const auto found = legend.find(gdi::ColorOf(surface.Pixel(x, y)));
            row += found != legend.end() ? found->second : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The smallest rectangle holding every pixel of one colour; empty when there is none.
inline RECT BoundsOf(const gdi::Surface& surface, COLORREF color)
{
    RECT bounds{surface.Width(), surface.Height(), 0, 0};
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            if (gdi::ColorOf(surface.Pixel(x, y)) != color)
                continue;
            bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                      std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
        }
    }
    return gdi::IsEmptyArea(bounds) ? RECT{0, 0, 0, 0} : bounds;
}

// A rectangle as text, so that a failed comparison shows it.
inline std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Ids far from the program's own resources.
inline constexpr WORD kTestBitmapId = 0x7F00;
inline constexpr WORD kTestIconId = 0x7F10;
inline constexpr WORD kMissingId = 0x7FFF;

} // namespace tarnwick::test
