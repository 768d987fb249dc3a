/*
 * Checks surfaces that keep a second, finer copy of their pixels for displays with more device
 * pixels than program pixels. Drawing in program pixels has to reach both copies, at whole and
 * fractional scales, before and after a resize. Copying between two surfaces has to carry over
 * detail that exists only in the finer one. Most checks turn a program pixel into its device
 * rectangle with FineArea and read back what lies there.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include <cmath>
#include <string>

using tarnwick::gdi::Surface;
using tarnwick::test::GdiTest;
using tarnwick::test::SurfaceDC;

namespace {

// Surface pixels hold red in the high byte of the three, unlike COLORREF, where RGB() puts red
// lowest, so the two kinds must not be mixed.
constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kWhite = 0xFFFFFF;

// Whether every device pixel of the finer copy shows the pixel it lies in, as nothing but text
// drawn by a driver may change that.
::testing::AssertionResult FineCopyShowsThePixels(const Surface& surface)
{
    for (int x = 0; x < surface.Width(); ++x) {
        for (int y = 0; y < surface.Height(); ++y) {
            // The device rectangle of this single pixel, with right and bottom exclusive.
            const RECT fine = surface.FineArea({x, y, x + 1, y + 1});
            for (LONG fy = fine.top; fy < fine.bottom; ++fy)
                for (LONG fx = fine.left; fx < fine.right; ++fx)
                    if (surface.FinePixel(fx, fy) != surface.Pixel(x, y))
                        return ::testing::AssertionFailure() << "device pixel " << fx << "," << fy << " of pixel " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

class FineSurface : public GdiTest {};

TEST_F(FineSurface, TheFinerCopyFollowsFillsPixelsAndCopiesAtEveryScale)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Surface surface(7, 5, kWhite);
        surface.Fill({1, 1, 3, 2}, kBlue);
        // A scale set after drawing starts from what is there.
        surface.SetScale(scale);
        // Sizes round to the nearest device pixel: at 1.25, 7 by 5 becomes 9 by 6, from 8.75 and
        // 6.25.
        EXPECT_EQ(surface.FineWidth(), int(std::lround(7 * scale)));
        EXPECT_EQ(surface.FineHeight(), int(std::lround(5 * scale)));
        EXPECT_TRUE(FineCopyShowsThePixels(surface));

        surface.Fill({2, 0, 6, 4}, kRed);
        surface.SetPixel(6, 4, kBlue);
        EXPECT_TRUE(FineCopyShowsThePixels(surface));

        SurfaceDC copy(3, 3, RGB(0, 255, 0));
        const HDC into = tarnwick::gdi::CreateSurfaceDC(surface);
        // Rows 3 to 5 are asked for but the surface ends at row 4, so this copy is also clipped at
        // the bottom.
        EXPECT_TRUE(BitBlt(into, 4, 3, 3, 3, copy.hdc, 0, 0, SRCCOPY));
        DeleteDC(into);
        EXPECT_TRUE(FineCopyShowsThePixels(surface));

        // Narrower and taller at once, with the scale still in force afterwards.
        surface.Resize(4, 9, kRed);
        EXPECT_EQ(surface.FineWidth(), int(std::lround(4 * scale)));
        EXPECT_TRUE(FineCopyShowsThePixels(surface));
    }
}

TEST_F(FineSurface, NeighbouringPixelsShareNoDevicePixelAndLeaveNoneOut)
{
    for (const double scale : {1.25, 1.5, 1.75, 2.0, 2.5}) {
        Surface surface(9, 1);
        surface.SetScale(scale);
        // The device column where the next pixel has to begin. Starting there rules out both gaps
        // and overlaps, and ending at FineWidth means no column is left over. At 1.5, nine pixels
        // share 14 columns, so their widths cannot all be equal.
        LONG next = 0;
        for (int x = 0; x < 9; ++x) {
            const RECT fine = surface.FineArea({x, 0, x + 1, 1});
            EXPECT_EQ(fine.left, next) << "scale " << scale << ", pixel " << x;
            EXPECT_GT(fine.right, fine.left) << "scale " << scale << ", pixel " << x;
            next = fine.right;
        }
        EXPECT_EQ(next, surface.FineWidth()) << "scale " << scale;
    }
}

TEST_F(FineSurface, ACopyBetweenFineSurfacesKeepsTheDetail)
{
    // A 2 by 1 picture whose left pixel is split in two colours at the finer resolution.
    Surface source(2, 1, kWhite);
    source.SetScale(2.0);
    // Only the left device column of pixel 0 turns red, in both device rows; the program pixel
    // itself stays white.
    source.SetFinePixel(0, 0, kRed);
    source.SetFinePixel(0, 1, kRed);
    const HDC from = tarnwick::gdi::CreateSurfaceDC(source);

    struct Case {
        const char* name;
        double scale;
        std::string row; // the destination's top device row, R for red and W for white
    };
    // The top device row of the source is RWWW. At scale 4 each of its columns is doubled, giving
    // RRWWWWWW. At scale 1 there is nowhere to keep the detail, so the white program pixels are
    // what arrive.
    const Case cases[] = {
        {"the same scale", 2.0, "RWWW"},
        {"a finer destination", 4.0, "RRWWWWWW"},
        {"no finer copy", 1.0, "WW"},
    };
    for (const Case& c : cases) {
        // Begins black, so a device pixel the copy missed would show as '?'.
        Surface destination(2, 1, 0);
        destination.SetScale(c.scale);
        const HDC into = tarnwick::gdi::CreateSurfaceDC(destination);
        EXPECT_TRUE(BitBlt(into, 0, 0, 2, 1, from, 0, 0, SRCCOPY)) << c.name;
        DeleteDC(into);
        std::string row;
        for (int x = 0; x < destination.FineWidth(); ++x)
            row += destination.FinePixel(x, 0) == kRed ? 'R' : destination.FinePixel(x, 0) == kWhite ? 'W' : '?';
        EXPECT_EQ(row, c.row) << c.name;
        // The program's own pixels are the coarse ones, detail or not.
        EXPECT_EQ(destination.Pixel(0, 0), kWhite) << c.name;
    }
    DeleteDC(from);
}
