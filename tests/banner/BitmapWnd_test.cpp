/*
 * Loads bitmaps into CBitmapWnd from registered resources, subclasses static controls with it, and
 * checks what it paints and what it keeps. Loading is judged by reading GDI state back: size,
 * colour table, palette. Painting is judged by comparing the control's surface with a plain copy
 * of the same bitmap. Leaks are judged by LiveObjectCount, so where the baseline count is taken
 * decides what each check covers.
 */
#include "banner/BitmapWnd.h"

#include "platform/base/module.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/surface.h"
#include "platform/user/controls.h"
#include "platform/user/painting.h"
#include "resources/resource.h"
#include "tests/support/WindowTest.h"

using tarnwick::gdi::LiveObjectCount;

namespace {

// The resources are registered before the picture control is created, because its title "#132"
// makes the static control look up a bitmap resource by number.
class BitmapWndTest : public tarnwick::test::WindowTest {
protected:
    BitmapWndTest()
    {
        tarnwick::resources::RegisterProgramResources();
        parent_ = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                                  nullptr);
        picture_ = CreateWindowExA(0, "Static", "#132", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_REALSIZEIMAGE, 12, 12, 117,
                                   32, parent_, reinterpret_cast<HMENU>(IDC_BANNER), tarnwick::ProgramModule(), nullptr);
    }
    // One test changes the 3-D face colour for the whole process; without this reset, tests that
    // run later would load the banner with that colour in it.
    ~BitmapWndTest() override { tarnwick::gdi::RestoreDefaultSysColors(); }

    static void Paint(HWND window)
    {
        // Invalidating alone only marks the area. UpdateWindow then sends WM_PAINT directly, so
        // the painting is finished when this returns and pixels or object counts can be read at
        // once.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }

    HWND parent_ = nullptr;
    HWND picture_ = nullptr;
};

} // namespace

TEST_F(BitmapWndTest, TheBannerGetsAPaletteOfItsOwnColourTable)
{
    const INT face = COLOR_3DFACE;
    const COLORREF teal = RGB(0, 128, 128);
    // The colour has to be changed before the load, since the colour table read back from the
    // loaded bitmap is expected to hold teal already.
    SetSysColors(1, &face, &teal);

    CBitmapWnd banner;
    ASSERT_TRUE(banner.LoadFromResource(tarnwick::ProgramModule(), IDB_BANNER, TRUE));
    EXPECT_EQ(banner.GetWidth(), 101);
    EXPECT_EQ(banner.GetHeight(), 23);

    HDC memory = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the table of the bitmap selected into the DC. The old bitmap goes
    // back in before the DC is deleted, so the banner's bitmap is not left selected in it.
    HGDIOBJ old = SelectObject(memory, banner.GetBitmap());
    RGBQUAD table[256] = {};
    ASSERT_EQ(GetDIBColorTable(memory, 0, 256, table), 256u);
    SelectObject(memory, old);
    DeleteDC(memory);

    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(GetPaletteEntries(banner.GetPalette(), 0, 256, entries), 256u);
    bool mapped = false;
    // Entries are compared index by index, so a palette with the right colours in another order
    // fails too.
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].peRed, table[i].rgbRed);
        EXPECT_EQ(entries[i].peGreen, table[i].rgbGreen);
        EXPECT_EQ(entries[i].peBlue, table[i].rgbBlue);
        EXPECT_EQ(entries[i].peFlags, 0);
        mapped = mapped || RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == teal;
    }
    EXPECT_TRUE(mapped) << "the face grey became the user's 3-D face colour";
}

TEST_F(BitmapWndTest, ADeepBitmapGetsAHalftonePalette)
{
    tarnwick::gdi::BitmapResource deep;
    deep.width = 4;
    deep.height = 2;
    deep.bitsPerPixel = 24;
    // One value for each pixel: 4 by 2 gives 8.
    deep.pixels.assign(8, 0x336699);
    ASSERT_TRUE(tarnwick::gdi::RegisterBitmapResource(4300, deep));
    {
        // The inner scope destroys the window object before the resource it was loaded from is
        // unregistered.
        CBitmapWnd window;
        ASSERT_TRUE(window.LoadFromResource(tarnwick::ProgramModule(), 4300, FALSE));
        EXPECT_EQ(window.GetWidth(), 4);
        EXPECT_EQ(tarnwick::gdi::PaletteEntryCount(window.GetPalette()), 256);
    }
    tarnwick::gdi::UnregisterBitmapResource(4300);
}

TEST_F(BitmapWndTest, AMissingResourceLoadsNothingAndPaintsNothing)
{
    const HWND plain = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent_, nullptr, nullptr,
                                       nullptr);
    // Taken once the plain window exists but before the CBitmapWnd does, so the count covers only
    // what the object makes while loading, painting and being destroyed.
    const int before = LiveObjectCount();
    {
        CBitmapWnd window;
        EXPECT_FALSE(window.LoadFromResource(tarnwick::ProgramModule(), 9999, TRUE));
        EXPECT_EQ(window.GetWidth(), 0);
        EXPECT_EQ(window.GetHeight(), 0);
        EXPECT_EQ(window.GetBitmap(), nullptr);
        ASSERT_TRUE(window.SubclassWindow(plain));
        Paint(plain);
        EXPECT_EQ(LiveObjectCount(), before);
        // Destroyed inside the scope, while the object that subclassed the window still exists.
        DestroyWindow(plain);
    }
    EXPECT_EQ(LiveObjectCount(), before) << "an object that never loaded deletes nothing";
}

TEST_F(BitmapWndTest, ThePaintedPixelsAreTheBitmapsAndNothingIsLeftBehind)
{
    CBitmapWnd banner;
    ASSERT_TRUE(banner.LoadFromResource(tarnwick::ProgramModule(), IDB_BANNER, TRUE));
    ASSERT_TRUE(banner.SubclassWindow(picture_));
    // Taken after loading and subclassing, so the bitmap and palette the banner keeps are part of
    // the baseline. An equal count after 20 paints means that a paint gives back whatever it
    // creates.
    const int before = LiveObjectCount();
    for (int i = 0; i < 20; ++i) {
        Paint(picture_);
        // The parent shrinks from 300 by 100 to 250 by 90 halfway, and nine more paints follow, so
        // the count also covers painting after a resize.
        if (i == 10)
            SetWindowPos(parent_, nullptr, 0, 0, 250, 90, SWP_NOZORDER | SWP_NOMOVE);
    }
    EXPECT_EQ(LiveObjectCount(), before);

    // Compare with the bitmap copied into a surface of its own.
    tarnwick::gdi::Surface expected(101, 23);
    HDC target = tarnwick::gdi::CreateSurfaceDC(expected);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, banner.GetBitmap());
    BitBlt(target, 0, 0, 101, 23, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteDC(target);

    const tarnwick::gdi::Surface* painted = tarnwick::user::WindowSurface(picture_);
    // The control was created as 117 by 32, larger than the bitmap, so only a lower bound is
    // asserted. It must hold for the loops below to stay inside the painted surface.
    ASSERT_GE(painted->Width(), 101);
    ASSERT_GE(painted->Height(), 23);
    // Counting the differences gives one failure with a total instead of up to 2323 separate ones
    // (101 times 23).
    int different = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 101; ++x)
            different += painted->Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
    DestroyWindow(picture_);
}
