/*
 * Checks filling, system colours and block copies by drawing onto small surfaces and reading the
 * pixels back, in several tests as rows of letters that can be compared at a glance. A test
 * usually makes a canvas, draws through its device context and compares the picture with the
 * expected rows. The fixture counts live drawing objects before and after each test, so brushes
 * and bitmaps made here must be deleted before the test ends. It also restores the system colours,
 * which lets a test change them freely.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include <string>
#include <vector>

using tarnwick::test::GdiTest;
using tarnwick::test::Picture;
using tarnwick::test::SurfaceDC;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using Rows = std::vector<std::string>;

} // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Drawing : public GdiTest {};

TEST_F(Drawing, FillRectCoversTopAndLeftEdgesButNotRightAndBottomAndIsClipped)
{
    struct Case {
        const char* name;
        RECT area;
        Rows expected;
    };
    // Right and bottom are exclusive: {1, 1, 4, 3} paints columns 1 to 3 of rows 1 and 2. A
    // rectangle outside the canvas or with its edges swapped paints nothing, yet the call still
    // reports success.
    const Case cases[] = {
        {"inside", {1, 1, 4, 3}, {"......", ".RRR..", ".RRR..", "......"}},
        {"over the top left corner", {-3, -2, 2, 1}, {"RR....", "......", "......", "......"}},
        {"over the bottom right corner", {4, 2, 9, 9}, {"......", "......", "....RR", "....RR"}},
        {"entirely outside", {7, 0, 9, 3}, {"......", "......", "......", "......"}},
        {"inside out", {4, 3, 1, 1}, {"......", "......", "......", "......"}},
    };
    HBRUSH red = CreateSolidBrush(kRed);
    for (const Case& c : cases) {
        // A new black canvas per row, so that no earlier fill shows through.
        SurfaceDC canvas(6, 4);
        EXPECT_NE(FillRect(canvas.hdc, &c.area, red), 0) << c.name;
        EXPECT_EQ(Picture(canvas.surface, {{kBlack, '.'}, {kRed, 'R'}}), c.expected) << c.name;
    }
    DeleteObject(red);
}

TEST_F(Drawing, FillRectTakesSystemColourIndicesAndTheNullBrushPaintsNothing)
{
    SurfaceDC canvas(3, 1);
    const RECT left{0, 0, 1, 1};
    const RECT middle{1, 0, 2, 1};
    const RECT right{2, 0, 3, 1};
    // FillRect takes a system colour index plus one in place of a brush handle; the one keeps
    // index 0 apart from a null handle.
    EXPECT_NE(FillRect(canvas.hdc, &left, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 0);
    EXPECT_NE(FillRect(canvas.hdc, &middle, GetSysColorBrush(COLOR_3DSHADOW)), 0);
    // Success with nothing painted, so the pixel checked below keeps the canvas's black.
    EXPECT_NE(FillRect(canvas.hdc, &right, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(canvas.At(1, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.At(2, 0), kBlack);
}

TEST_F(Drawing, SetSysColorsChangesColoursAndTheBrushesThatFollowThem)
{
    // Fetched before the change, to show that a handle already held paints with the new colour
    // later.
    HBRUSH faceBrush = GetSysColorBrush(COLOR_BTNFACE);
    const INT elements[] = {COLOR_3DFACE, COLOR_WINDOWTEXT};
    const COLORREF colors[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
    ASSERT_TRUE(SetSysColors(2, elements, colors));

    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30)) << "BTNFACE and 3DFACE are one element";
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(40, 50, 60));
    EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), faceBrush) << "one brush per element";
    SurfaceDC canvas(1, 1);
    const RECT all{0, 0, 1, 1};
    FillRect(canvas.hdc, &all, faceBrush);
    EXPECT_EQ(canvas.At(0, 0), RGB(10, 20, 30)) << "the brush paints with the colour of now";

    // The good entry comes first, so a call that applied entries as it read them would already
    // have changed the text colour before meeting 25.
    const INT withBadIndex[] = {COLOR_WINDOWTEXT, 25};
    const COLORREF others[] = {RGB(1, 1, 1), RGB(2, 2, 2)};
    EXPECT_FALSE(SetSysColors(2, withBadIndex, others));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(40, 50, 60)) << "a refused call changes nothing";
    EXPECT_EQ(GetSysColor(25), 0u);
    EXPECT_EQ(GetSysColorBrush(25), nullptr);
}

TEST_F(Drawing, BitBltCopiesTheBlockClippedToSourceAndDestination)
{
    // A 3 by 3 source whose pixels are told apart by their red component.
    SurfaceDC window(1, 1);
    HDC source = CreateCompatibleDC(window.hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(window.hdc, 3, 3);
    // The bitmap selected before is kept, because ours must be out of the device context before it
    // is deleted.
    HGDIOBJ kept = SelectObject(source, bitmap);
    std::map<COLORREF, char> legend{{kBlack, '.'}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Reds run from 10 to 90 in steps of 10, so no source pixel is mistaken for the black
            // canvas. Column 1 of row 2 gets 10 + 10 * 7 = 80 and the letter 'h'.
            const COLORREF color = RGB(BYTE(10 + 10 * (3 * y + x)), 0, 0);
            SetPixel(source, x, y, color);
            legend[color] = char('a' + 3 * y + x);
        }
    }

    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
        Rows expected;
    };
    // Clipping on one side shifts the other by the same amount. With the destination at (-1, -2),
    // canvas pixel (0, 0) shows source pixel (1, 2), so the top row reads "hi..". With the source
    // starting at column -1, canvas column 0 has nothing to copy and stays black, which gives
    // ".ab.".
    const Case cases[] = {
        {"whole", 0, 0, 3, 3, 0, 0, {"abc.", "def.", "ghi.", "...."}},
        {"part", 1, 2, 2, 1, 1, 1, {"....", "....", ".ef.", "...."}},
        {"past the destination's right and bottom", 2, 2, 3, 3, 0, 0, {"....", "....", "..ab", "..de"}},
        {"before the destination's left and top", -1, -2, 3, 3, 0, 0, {"hi..", "....", "....", "...."}},
        {"past the source's edge", 0, 0, 4, 4, 1, 1, {"ef..", "hi..", "....", "...."}},
        {"from before the source's edge", 0, 0, 3, 3, -1, 0, {".ab.", ".de.", ".gh.", "...."}},
        {"empty", 0, 0, 0, 3, 0, 0, {"....", "....", "....", "...."}},
    };
    for (const Case& c : cases) {
        SurfaceDC canvas(4, 4);
        EXPECT_TRUE(BitBlt(canvas.hdc, c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY, SRCCOPY)) << c.name;
        EXPECT_EQ(Picture(canvas.surface, legend), c.expected) << c.name;
    }
    SelectObject(source, kept);
    DeleteDC(source);
    DeleteObject(bitmap);
}

TEST_F(Drawing, BitBltWithinOneSurfaceReadsThePixelsAsTheyWere)
{
    SurfaceDC canvas(4, 1);
    for (int x = 0; x < 4; ++x)
        SetPixel(canvas.hdc, x, 0, RGB(BYTE(x + 1), 0, 0));
    // The areas overlap. Copying left to right in place would spread the first pixel and give
    // "1111"; reading the old pixels gives "1123".
    EXPECT_TRUE(BitBlt(canvas.hdc, 1, 0, 3, 1, canvas.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(canvas.surface, {{RGB(1, 0, 0), '1'}, {RGB(2, 0, 0), '2'}, {RGB(3, 0, 0), '3'}}), Rows{"1123"});
}

TEST_F(Drawing, AMemoryDeviceContextDrawsIntoItsBitmap)
{
    SurfaceDC window(3, 2, kWhite);
    HDC memory = CreateCompatibleDC(window.hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(window.hdc, 3, 2);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    // Column 0 is left unpainted, to show what a new bitmap holds.
    const RECT right{1, 0, 3, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(memory, &right, red);
    // A bitmap can be selected into one device context at a time, so it leaves this one before
    // going into the other.
    SelectObject(memory, kept);

    // Selected anew elsewhere, the bitmap still holds what was drawn.
    HDC other = CreateCompatibleDC(nullptr);
    kept = SelectObject(other, bitmap);
    BitBlt(window.hdc, 0, 0, 3, 2, other, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(window.surface, {{kBlack, '.'}, {kRed, 'R'}}), (Rows{".RR", ".RR"}))
        << "a new compatible bitmap is black";
    SelectObject(other, kept);
    DeleteDC(other);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(red);
}

TEST_F(Drawing, AFreshMemoryDeviceContextMakesMonochromeCompatibleBitmaps)
{
    // With no bitmap selected yet, the context has its initial monochrome one, and compatible
    // bitmaps follow that.
    HDC memory = CreateCompatibleDC(nullptr);
    struct Case {
        int width, height;
        LONG expectedWidth;
    };
    // A width of 0 is no failure: it yields a bitmap one pixel wide.
    for (const Case& c : {Case{5, 3, 5}, Case{0, 3, 1}}) {
        HBITMAP bitmap = CreateCompatibleBitmap(memory, c.width, c.height);
        BITMAP description{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), int(sizeof description));
        EXPECT_EQ(description.bmBitsPixel, 1);
        EXPECT_EQ(description.bmWidth, c.expectedWidth);
        // The colour table is asked of a device context, so the bitmap has to be selected into one
        // first.
        HDC other = CreateCompatibleDC(nullptr);
        HGDIOBJ kept = SelectObject(other, bitmap);
        RGBQUAD table[2];
        EXPECT_EQ(GetDIBColorTable(other, 0, 2, table), 0u) << "not a section";
        SelectObject(other, kept);
        DeleteDC(other);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
}
