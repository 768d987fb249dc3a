/*
 * Follows GDI handles from creation through selection into a device context to deletion, and
 * checks that calls refuse handles that are stale or of the wrong kind. LiveObjectCount, read
 * before and after, shows whether an object was really added or removed. A selection gives back
 * the object it replaced, and putting that one back frees the new one for deletion; deleting the
 * device context frees it too. Tables of small functions let one sequence of calls cover fonts,
 * brushes, bitmaps and palettes.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include "platform/gdi/bitmap.h"

#include <functional>

using tarnwick::gdi::LiveObjectCount;
using tarnwick::gdi::ObjectKind;
using tarnwick::test::GdiTest;
using tarnwick::test::SurfaceDC;

namespace {

HGDIOBJ SelectAny(HDC hdc, HGDIOBJ object)
{
    return SelectObject(hdc, object);
}

// SelectObject refuses palettes, so they go through SelectPalette. The signature is that of
// SelectAny, so either function fits the select field of the table in the first test.
HGDIOBJ SelectAsPalette(HDC hdc, HGDIOBJ object)
{
    return SelectPalette(hdc, static_cast<HPALETTE>(object), FALSE);
}

HPALETTE TwoColourPalette()
{
    // LOGPALETTE ends in an array of one entry. The second entry follows it directly in memory, so
    // CreatePalette, told there are 2, finds it in more.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[1];
    } record{{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
    return CreatePalette(&record.header);
}

} // namespace

class Selection : public GdiTest {};

TEST_F(Selection, ReturnsWhatItReplacedAndRestoringLeavesTheCountsAsTheyWere)
{
    const LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("Arial", 12);
    struct Case {
        const char* name;
        // Takes the fresh device context because CreateCompatibleBitmap needs one; the other rows
        // ignore it.
        std::function<HGDIOBJ(HDC)> make;
        HGDIOBJ (*select)(HDC, HGDIOBJ);
        // What a new memory device context holds before anything is selected, and so what the
        // first selection must return.
        HGDIOBJ initial;
    };
    const Case cases[] = {
        {"font", [&](HDC) -> HGDIOBJ { return CreateFontIndirectA(&logFont); }, SelectAny,
         GetStockObject(SYSTEM_FONT)},
        {"brush", [](HDC) -> HGDIOBJ { return CreateSolidBrush(RGB(1, 2, 3)); }, SelectAny,
         GetStockObject(WHITE_BRUSH)},
        {"bitmap", [](HDC hdc) -> HGDIOBJ { return CreateCompatibleBitmap(hdc, 4, 4); }, SelectAny,
         tarnwick::gdi::DefaultBitmap()},
        {"palette", [](HDC) -> HGDIOBJ { return TwoColourPalette(); }, SelectAsPalette,
         GetStockObject(DEFAULT_PALETTE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC hdc = CreateCompatibleDC(nullptr);
        ASSERT_NE(hdc, nullptr);
        // Read after the device context is made, so the count includes it and must be back at this
        // value before DeleteDC.
        const int before = LiveObjectCount();
        HGDIOBJ object = c.make(hdc);
        ASSERT_NE(object, nullptr);

        const HGDIOBJ replaced = c.select(hdc, object);
        EXPECT_EQ(replaced, c.initial);
        EXPECT_EQ(c.select(hdc, object), object) << "selecting it again replaces itself";
        // The refused deletion has to leave the object intact, since the next selection expects to
        // get the same handle back.
        EXPECT_FALSE(DeleteObject(object)) << "an object is not deleted while selected";
        EXPECT_EQ(c.select(hdc, replaced), object);
        EXPECT_TRUE(DeleteObject(object)) << "once put back, it can go";
        EXPECT_EQ(LiveObjectCount(), before);
        EXPECT_TRUE(DeleteDC(hdc));
    }
}

TEST_F(Selection, DeletingTheDeviceContextLetsGoOfWhatItHeld)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 2, 2);
    SelectObject(hdc, brush);
    SelectObject(hdc, bitmap);
    // Brush and bitmap are still selected at this point. Had the device context kept its hold on
    // them, the two deletions below would be refused, as they are for a selected object.
    EXPECT_TRUE(DeleteDC(hdc));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(Selection, ABitmapGoesIntoOneMemoryDeviceContextOnly)
{
    SurfaceDC window(4, 4);
    HDC first = CreateCompatibleDC(window.hdc);
    HDC second = CreateCompatibleDC(first);
    HBITMAP bitmap = CreateCompatibleBitmap(window.hdc, 3, 3);

    EXPECT_EQ(SelectObject(window.hdc, bitmap), nullptr) << "a window's device context draws into its surface";
    ASSERT_NE(SelectObject(first, bitmap), nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already selected elsewhere";
    EXPECT_NE(SelectObject(second, GetStockObject(BLACK_BRUSH)), nullptr) << "stock objects go anywhere";

    // Nothing was put back into first; its deletion alone gives up the bitmap.
    DeleteDC(first);
    EXPECT_NE(SelectObject(second, bitmap), nullptr) << "free again once its device context is gone";
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST_F(Selection, StaleAndWrongKindHandlesAreRefusedWithTheirFailureValues)
{
    SurfaceDC window(4, 4);
    HBRUSH live = CreateSolidBrush(RGB(1, 1, 1));
    HBRUSH stale = CreateSolidBrush(RGB(2, 2, 2));
    DeleteObject(stale);
    HDC staleDC = CreateCompatibleDC(nullptr);
    DeleteDC(staleDC);
    // A live handle of the wrong kind, passed where a device context belongs; unlike the stale
    // ones it still names an object.
    const HDC brushAsDC = reinterpret_cast<HDC>(live);
    const RECT area{0, 0, 2, 2};
    RGBQUAD colors[2];
    SIZE extent;

    struct Case {
        const char* call;
        std::function<bool()> refused;
    };
    // Each call is compared with its own failure value, for they differ: null, FALSE, 0,
    // CLR_INVALID or GDI_ERROR. FillRect also takes a system colour index plus one in place of a
    // brush, so 26 stands for index 25. Both window.hdc and live appear as wrong arguments and
    // must come through unharmed, which the checks after the loop confirm.
    const Case cases[] = {
        {"DeleteObject of a deleted brush", [&] { return DeleteObject(stale) == FALSE; }},
        {"DeleteObject of a device context", [&] { return DeleteObject(window.hdc) == FALSE; }},
        {"DeleteDC of a brush", [&] { return DeleteDC(brushAsDC) == FALSE; }},
        {"DeleteDC of a deleted device context", [&] { return DeleteDC(staleDC) == FALSE; }},
        {"DestroyIcon of a brush", [&] { return DestroyIcon(reinterpret_cast<HICON>(live)) == FALSE; }},
        {"CreateCompatibleDC of a brush", [&] { return CreateCompatibleDC(brushAsDC) == nullptr; }},
        {"SelectObject of a deleted brush", [&] { return SelectObject(window.hdc, stale) == nullptr; }},
        {"SelectObject into a deleted device context", [&] { return SelectObject(staleDC, live) == nullptr; }},
        {"SelectObject of a device context", [&] { return SelectObject(window.hdc, window.hdc) == nullptr; }},
        {"SelectObject of a palette",
         [&] { return SelectObject(window.hdc, GetStockObject(DEFAULT_PALETTE)) == nullptr; }},
        {"SelectPalette of a brush",
         [&] { return SelectPalette(window.hdc, reinterpret_cast<HPALETTE>(live), FALSE) == nullptr; }},
        {"SetTextColor on a deleted device context", [&] { return SetTextColor(staleDC, 0) == CLR_INVALID; }},
        {"SetBkMode on a deleted device context", [&] { return SetBkMode(staleDC, TRANSPARENT) == 0; }},
        {"SetBkMode with an unknown mode", [&] { return SetBkMode(window.hdc, 7) == 0; }},
        {"FillRect with a deleted brush", [&] { return FillRect(window.hdc, &area, stale) == 0; }},
        {"FillRect with an unused colour index",
         [&] { return FillRect(window.hdc, &area, reinterpret_cast<HBRUSH>(26)) == 0; }},
        {"BitBlt from a deleted device context",
         [&] { return BitBlt(window.hdc, 0, 0, 1, 1, staleDC, 0, 0, SRCCOPY) == FALSE; }},
        {"BitBlt with another raster operation",
         [&] { return BitBlt(window.hdc, 0, 0, 1, 1, window.hdc, 0, 0, 0x00EE0086) == FALSE; }},
        {"GetDIBColorTable of a window", [&] { return GetDIBColorTable(window.hdc, 0, 2, colors) == 0; }},
        {"GetTextExtentPointA on a brush", [&] { return GetTextExtentPointA(brushAsDC, "a", 1, &extent) == FALSE; }},
        {"RealizePalette on a deleted device context", [&] { return RealizePalette(staleDC) == GDI_ERROR; }},
        {"CreateHalftonePalette of a brush", [&] { return CreateHalftonePalette(brushAsDC) == nullptr; }},
        {"GetObjectA of a device context", [&] { return GetObjectA(window.hdc, sizeof extent, &extent) == 0; }},
        {"GetObjectA of a deleted brush", [&] { return GetObjectA(stale, sizeof extent, &extent) == 0; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.refused()) << c.call;

    // OPAQUE is the mode of a new device context, so this also shows that the refused mode 7
    // changed nothing.
    EXPECT_EQ(GetBkMode(window.hdc), OPAQUE) << "the device context survived";
    LOGBRUSH logBrush{};
    EXPECT_EQ(GetObjectA(live, sizeof logBrush, &logBrush), int(sizeof logBrush)) << "the brush survived";
    EXPECT_EQ(logBrush.lbColor, RGB(1, 1, 1));
    DeleteObject(live);
}

TEST_F(Selection, CreateAndDeleteCyclesLeaveEveryCountWhereItStarted)
{
    SurfaceDC window(2, 2);
    const LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("Arial", 9);
    struct Case {
        const char* name;
        ObjectKind kind;
        std::function<void*()> make;
        std::function<BOOL(void*)> destroy;
    };
    const auto deleteObject = [](void* object) { return DeleteObject(object); };
    const Case cases[] = {
        {"font", ObjectKind::Font, [&]() -> void* { return CreateFontIndirectA(&logFont); }, deleteObject},
        {"brush", ObjectKind::Brush, []() -> void* { return CreateSolidBrush(RGB(4, 5, 6)); }, deleteObject},
        {"bitmap", ObjectKind::Bitmap, [&]() -> void* { return CreateCompatibleBitmap(window.hdc, 8, 8); },
         deleteObject},
        {"palette", ObjectKind::Palette, []() -> void* { return TwoColourPalette(); }, deleteObject},
        {"halftone palette", ObjectKind::Palette, [&]() -> void* { return CreateHalftonePalette(window.hdc); },
         deleteObject},
        {"memory device context", ObjectKind::DeviceContext, []() -> void* { return CreateCompatibleDC(nullptr); },
         [](void* hdc) { return DeleteDC(static_cast<HDC>(hdc)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted by kind, so a change in another kind cannot hide one in this. The window's own
        // device context is already in the number for that kind.
        const int before = LiveObjectCount(c.kind);
        // From the second round on, an object is made after one of its kind has been deleted, so
        // leftovers would add up.
        for (int round = 0; round < 3; ++round) {
            void* object = c.make();
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(LiveObjectCount(c.kind), before + 1);
            EXPECT_TRUE(c.destroy(object));
            EXPECT_EQ(LiveObjectCount(c.kind), before);
        }
    }
}
