/*
 * Registers small bitmaps, loads them through LoadImageA and compares what GetObjectA, the colour
 * table and a copy to a window report with the colours put in. The usual path is to build a
 * BitmapResource, register it under kTestBitmapId, load it as a section or a device bitmap, select
 * it into a memory device context, copy it, then put the old bitmap back and delete the new one.
 * System colours set by Use3DColors reach a bitmap that is loaded with LR_LOADMAP3DCOLORS. A
 * bitmap may also carry a finer copy, which shows on windows of a higher scale.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include "platform/base/module.h"

#include <string>
#include <vector>

using tarnwick::ProgramModule;
using tarnwick::gdi::BitmapResource;
using tarnwick::gdi::IconImage;
using tarnwick::gdi::IconResource;
using tarnwick::test::GdiTest;
using tarnwick::test::kMissingId;
using tarnwick::test::kTestBitmapId;
using tarnwick::test::kTestIconId;
using tarnwick::test::SurfaceDC;

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
// The three system colours differ from each other and from the greys they replace, so a grey
// mapped to the wrong element shows up as a wrong colour.
constexpr COLORREF kShadow = RGB(1, 2, 3);
constexpr COLORREF kFace = RGB(4, 5, 6);
constexpr COLORREF kLight = RGB(7, 8, 9);

RGBQUAD Quad(COLORREF color)
{
    return {GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

COLORREF ColorOf(const RGBQUAD& quad)
{
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

// 4 by 2 pixels, 8 bits, a full table: the three standard greys, a red, then colours that are
// no grey.
BitmapResource GreyBitmap()
{
    BitmapResource bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    bitmap.bitsPerPixel = 8;
    bitmap.colorTable = {Quad(RGB(128, 128, 128)), Quad(RGB(192, 192, 192)), Quad(RGB(223, 223, 223)), Quad(kRed)};
    // Red and green add up to 255 in these entries. As 255 is odd the two cannot be equal, so none
    // of them is a grey that LR_LOADMAP3DCOLORS could replace.
    for (int i = 4; i < 256; ++i)
        bitmap.colorTable.push_back(Quad(RGB(BYTE(i), BYTE(255 - i), BYTE(i / 2))));
    bitmap.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    return bitmap;
}

// GreyBitmap with a finer copy at scale 2: each pixel's top left device pixel red, the rest the
// pixel's own colour.
BitmapResource GreyBitmapWithFinerCopy()
{
    BitmapResource bitmap = GreyBitmap();
    bitmap.fineScale = 2.0;
    // The fine grid is 8 by 4. At x 3, y 1 the copy takes indices[0 * 4 + 1], the coarse pixel
    // that covers it; at x 2, y 0 both are even and index 3, the red, goes in.
    for (int y = 0; y < 2 * bitmap.height; ++y)
        for (int x = 0; x < 2 * bitmap.width; ++x)
            bitmap.fineIndices.push_back(x % 2 == 0 && y % 2 == 0 ? BYTE(3) : bitmap.indices[std::size_t(y / 2 * bitmap.width + x / 2)]);
    return bitmap;
}

// The pixels a bitmap shows when copied to a window.
std::vector<COLORREF> Shown(HBITMAP bitmap, int width, int height)
{
    SurfaceDC window(width, height);
    HDC memory = CreateCompatibleDC(window.hdc);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    BitBlt(window.hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, kept);
    DeleteDC(memory);
    std::vector<COLORREF> colors;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            colors.push_back(window.At(x, y));
    }
    return colors;
}

HANDLE Load(WORD id, UINT type, int width, int height, UINT flags)
{
    return LoadImageA(ProgramModule(), MAKEINTRESOURCEA(id), type, width, height, flags);
}

} // namespace

class Images : public GdiTest {
protected:
    // Has to run before the load that maps the greys, because the colours are taken at load time.
    // It returns void because ASSERT_TRUE leaves through a plain return.
    void Use3DColors()
    {
        const INT elements[] = {COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DLIGHT};
        const COLORREF colors[] = {kShadow, kFace, kLight};
        ASSERT_TRUE(SetSysColors(3, elements, colors));
    }
};

TEST_F(Images, Map3DColorsReplacesTheStandardGreysInTheTableAndThePixels)
{
    AddBitmap(kTestBitmapId, GreyBitmap());
    Use3DColors();
    const COLORREF grey128 = RGB(128, 128, 128);
    const COLORREF grey192 = RGB(192, 192, 192);
    const COLORREF grey223 = RGB(223, 223, 223);
    struct Case {
        const char* name;
        UINT flags;
        WORD bitsPerPixel;   // as GetObjectA reports it
        UINT tableEntries;   // as GetDIBColorTable copies them
        COLORREF greys[3];   // what the three grey entries show
    };
    // The unmapped section shows the greys unchanged. The mapped device bitmap has no colour table
    // to read, so there the replacement can be seen in the copied pixels alone.
    const Case cases[] = {
        {"section", LR_CREATEDIBSECTION, 8, 256, {grey128, grey192, grey223}},
        {"section mapped", LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS, 8, 256, {kShadow, kFace, kLight}},
        {"device bitmap mapped", LR_LOADMAP3DCOLORS, 32, 0, {kShadow, kFace, kLight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = static_cast<HBITMAP>(Load(kTestBitmapId, IMAGE_BITMAP, 0, 0, c.flags));
        ASSERT_NE(bitmap, nullptr);
        BITMAP description{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), int(sizeof description));
        EXPECT_EQ(description.bmWidth, 4);
        EXPECT_EQ(description.bmHeight, 2);
        EXPECT_EQ(description.bmPlanes, 1);
        EXPECT_EQ(description.bmBitsPixel, c.bitsPerPixel);

        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ kept = SelectObject(memory, bitmap);
        RGBQUAD table[256];
        ASSERT_EQ(GetDIBColorTable(memory, 0, 256, table), c.tableEntries);
        if (c.tableEntries != 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ColorOf(table[i]), c.greys[i]) << "entry " << i;
            EXPECT_EQ(ColorOf(table[3]), kRed);
            // Entries 254 and 255 are the last of 256, so a request for ten copies two. It
            // overwrites the start of the array, hence its place after the checks above.
            EXPECT_EQ(GetDIBColorTable(memory, 254, 10, table), 2u) << "only what the table holds";
        }
        // Shown selects the bitmap into a device context of its own, which fails unless this one
        // lets go of it first.
        SelectObject(memory, kept);
        DeleteDC(memory);

        const std::vector<COLORREF> expected{c.greys[0], c.greys[1], c.greys[2], kRed,
                                             kRed,       c.greys[2], c.greys[1], c.greys[0]};
        EXPECT_EQ(Shown(bitmap, 4, 2), expected);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(Images, EveryDepthShowsItsColours)
{
    const RGBQUAD black = Quad(RGB(0, 0, 0));
    struct Case {
        const char* name;
        int bitsPerPixel;
        std::vector<RGBQUAD> colorTable;
        std::vector<BYTE> indices;
        std::vector<DWORD> pixels;
        std::vector<COLORREF> shown;
    };
    std::vector<RGBQUAD> sixteen(16, black);
    sixteen[15] = Quad(RGB(0, 0, 250));
    // The 1-bit and 4-bit rows fill the table and the indices, the deeper ones the pixels. Those
    // are written 0x00RRGGBB: 0x00FA0000 shows as RGB(250, 0, 0) and 0x000000FA as RGB(0, 0, 250).
    const Case cases[] = {
        {"1 bit", 1, {black, Quad(RGB(0, 250, 0))}, {1, 0}, {}, {RGB(0, 250, 0), RGB(0, 0, 0)}},
        {"4 bits", 4, sixteen, {15, 0}, {}, {RGB(0, 0, 250), RGB(0, 0, 0)}},
        {"24 bits", 24, {}, {}, {0x00FA0000, 0x000000FA}, {RGB(250, 0, 0), RGB(0, 0, 250)}},
        {"32 bits", 32, {}, {}, {0x0000FA00, 0x00010203}, {RGB(0, 250, 0), RGB(1, 2, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapResource resource;
        resource.width = 2;
        resource.height = 1;
        resource.bitsPerPixel = c.bitsPerPixel;
        resource.colorTable = c.colorTable;
        resource.indices = c.indices;
        resource.pixels = c.pixels;
        AddBitmap(kTestBitmapId, resource);
        auto bitmap = static_cast<HBITMAP>(Load(kTestBitmapId, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        BITMAP description{};
        GetObjectA(bitmap, sizeof description, &description);
        EXPECT_EQ(description.bmBitsPixel, c.bitsPerPixel);
        EXPECT_EQ(Shown(bitmap, 2, 1), c.shown);
        DeleteObject(bitmap);
        // The id has to be free again for the next round, as a second registration under it is
        // refused.
        tarnwick::gdi::UnregisterBitmapResource(kTestBitmapId);
    }
}

TEST_F(Images, DrawingIntoAColourTableSectionKeepsToItsTable)
{
    AddBitmap(kTestBitmapId, GreyBitmap());
    auto bitmap = static_cast<HBITMAP>(Load(kTestBitmapId, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    // No table entry is RGB(210, 5, 5). The red of 200, 0, 0 is 10, 5 and 5 away, while entry 210,
    // which has the same red part, has green 45 and blue 105.
    HBRUSH nearlyRed = CreateSolidBrush(RGB(210, 5, 5));
    const RECT first{0, 0, 1, 1};
    FillRect(memory, &first, nearlyRed);
    EXPECT_EQ(GetPixel(memory, 0, 0), kRed) << "the nearest colour of the table";
    EXPECT_EQ(SetPixel(memory, 1, 0, RGB(190, 190, 190)), RGB(192, 192, 192));

    HBITMAP compatible = CreateCompatibleBitmap(memory, 3, 3);
    BITMAP description{};
    GetObjectA(compatible, sizeof description, &description);
    EXPECT_EQ(description.bmBitsPixel, 8) << "compatible with the selected section";
    DIBSECTION section{};
    // GetObjectA fills a whole DIBSECTION just for a section; for a device bitmap it would stop
    // after the BITMAP part and return that size.
    EXPECT_EQ(GetObjectA(compatible, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biClrUsed, 256u);

    SelectObject(memory, kept);
    DeleteDC(memory);
    DeleteObject(compatible);
    DeleteObject(nearlyRed);
    DeleteObject(bitmap);
}

TEST_F(Images, AskedForAnotherSizeABitmapIsStretched)
{
    AddBitmap(kTestBitmapId, GreyBitmap());
    // Width doubles and height stays, so column x shows source column x / 2: columns 4 and 5 both
    // show entry 2.
    auto bitmap = static_cast<HBITMAP>(Load(kTestBitmapId, IMAGE_BITMAP, 8, 2, LR_CREATEDIBSECTION));
    const COLORREF a = RGB(128, 128, 128);
    const COLORREF b = RGB(192, 192, 192);
    const COLORREF c = RGB(223, 223, 223);
    EXPECT_EQ(Shown(bitmap, 8, 1), (std::vector<COLORREF>{a, a, b, b, c, c, kRed, kRed}));
    DeleteObject(bitmap);
}

TEST_F(Images, ABitmapsFinerCopyShowsOnlyOnAFinerWindowAndOnlyAtItsOwnSize)
{
    Use3DColors();
    AddBitmap(kTestBitmapId, GreyBitmapWithFinerCopy());
    const COLORREF coarse[] = {kShadow, kFace, kLight, kRed, kRed, kLight, kFace, kShadow};
    struct Case {
        const char* name;
        double windowScale;
        int width; // asked of LoadImageA, 0 for the bitmap's own
        UINT flags;
        bool detail; // the window's finer copy shows the red corners
    };
    const Case cases[] = {
        {"a section on a window at 2", 2.0, 0, LR_CREATEDIBSECTION, true},
        {"a device-dependent bitmap on a window at 2", 2.0, 0, 0, true},
        {"a window at 1", 1.0, 0, LR_CREATEDIBSECTION, false},
        {"a window at 1.5", 1.5, 0, LR_CREATEDIBSECTION, true},
        {"stretched to another size", 2.0, 8, LR_CREATEDIBSECTION, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = static_cast<HBITMAP>(Load(kTestBitmapId, IMAGE_BITMAP, c.width, 0, c.flags | LR_LOADMAP3DCOLORS));
        ASSERT_NE(bitmap, nullptr);
        tarnwick::gdi::Surface window(4, 2, 0);
        window.SetScale(c.windowScale);
        HDC into = tarnwick::gdi::CreateSurfaceDC(window);
        HDC memory = CreateCompatibleDC(into);
        HGDIOBJ kept = SelectObject(memory, bitmap);
        BitBlt(into, 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
        SelectObject(memory, kept);
        DeleteDC(memory);
        DeleteDC(into);
        DeleteObject(bitmap);
        // The program reads the bitmap's own pixels, whatever the window shows.
        for (int i = 0; i < 8; ++i) {
            // A bitmap stretched to width 8 puts its first two columns, doubled, on the window of
            // 4. For i = 6, which is row 1 and column 2, this gives 4 + 1 = 5, the light colour.
            const COLORREF expected = c.width == 0 ? coarse[i] : coarse[i / 4 * 4 + i % 4 / 2];
            EXPECT_EQ(window.Pixel(i % 4, i / 4), tarnwick::gdi::PixelOf(expected)) << "pixel " << i;
        }
        // Red device pixels inside pixels of another colour: the corners of the finer copy, in
        // the mapped colours like the rest.
        int corners = 0;
        for (int y = 0; y < window.FineHeight(); ++y) {
            for (int x = 0; x < window.FineWidth(); ++x) {
                // The centre of a device pixel picks the coarse pixel that covers it: at scale 1.5
                // device column 4 gives 4.5 / 1.5 = 3.
                const DWORD under = window.Pixel(int((x + 0.5) / c.windowScale), int((y + 0.5) / c.windowScale));
                const DWORD shown = window.FinePixel(x, y);
                // Where the bitmap itself is red a corner cannot be told from its surroundings, so
                // such pixels are not counted.
                corners += shown == tarnwick::gdi::PixelOf(kRed) && under != shown ? 1 : 0;
                // At 2 one device pixel matches one pixel of the finer copy and can be checked
                // exactly. At 1.5 the 4 columns span 6 device columns against 8 in the copy, so
                // there the test asks just for some red corner.
                if (c.detail && c.windowScale == 2.0) {
                    EXPECT_EQ(shown, x % 2 == 0 && y % 2 == 0 ? tarnwick::gdi::PixelOf(kRed) : under) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(corners > 0, c.detail) << corners;
    }
}

TEST_F(Images, WhatCannotBeLoadedGivesNull)
{
    AddBitmap(kTestBitmapId, GreyBitmap());
    struct Case {
        const char* name;
        HINSTANCE module;
        LPCSTR resource;
        UINT type;
        UINT flags;
    };
    // Each row departs in one point from a load that would succeed, so its null has one cause. An
    // id is a pointer value below 0x10000; the text name is a real address, which no numeric id
    // can match.
    const Case cases[] = {
        {"a missing bitmap", ProgramModule(), MAKEINTRESOURCEA(kMissingId), IMAGE_BITMAP, LR_CREATEDIBSECTION},
        {"a bitmap's id asked as an icon", ProgramModule(), MAKEINTRESOURCEA(kTestBitmapId), IMAGE_ICON, 0},
        {"another module", reinterpret_cast<HINSTANCE>(0x10000), MAKEINTRESOURCEA(kTestBitmapId), IMAGE_BITMAP, 0},
        {"no module", nullptr, MAKEINTRESOURCEA(kTestBitmapId), IMAGE_BITMAP, 0},
        {"a name in text", ProgramModule(), "PICTURE", IMAGE_BITMAP, 0},
        {"a file", ProgramModule(), MAKEINTRESOURCEA(kTestBitmapId), IMAGE_BITMAP, LR_LOADFROMFILE},
        {"a cursor", ProgramModule(), MAKEINTRESOURCEA(kTestBitmapId), IMAGE_CURSOR, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadImageA(c.module, c.resource, c.type, 0, 0, c.flags), nullptr) << c.name;
}

TEST_F(Images, ResourcesThatDescribeNoImageAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(BitmapResource&);
    };
    // Each row spoils a resource that is valid to begin with. The fine index 200 lies past a table
    // cut to 8 entries, while the coarse indices, none above 3, still fit. In the 32-bit row 8
    // pixels are the right number for 4 by 2, so that row does not fail for want of pixels.
    const Case cases[] = {
        {"no width", [](BitmapResource& b) { b.width = 0; }},
        {"16 bits", [](BitmapResource& b) { b.bitsPerPixel = 16; }},
        {"a pixel short", [](BitmapResource& b) { b.indices.pop_back(); }},
        {"an index past the table", [](BitmapResource& b) { b.colorTable.resize(3); }},
        {"a table too long for 1 bit", [](BitmapResource& b) { b.bitsPerPixel = 1; }},
        {"a finer copy at scale 1", [](BitmapResource& b) { b.fineScale = 1.0; }},
        {"a finer copy a device pixel short", [](BitmapResource& b) { b.fineIndices.pop_back(); }},
        {"a finer copy past the table", [](BitmapResource& b) { b.fineIndices.back() = 200; b.colorTable.resize(8); }},
        {"a finer copy of 32-bit colours", [](BitmapResource& b) {
             b.bitsPerPixel = 32;
             b.pixels.assign(8, 0);
         }},
    };
    for (const Case& c : cases) {
        BitmapResource bitmap = GreyBitmapWithFinerCopy();
        c.spoil(bitmap);
        EXPECT_FALSE(tarnwick::gdi::RegisterBitmapResource(kTestBitmapId, bitmap)) << c.name;
    }
    // A refused resource takes no id, so this registration finds it free and the one after it does
    // not.
    AddBitmap(kTestBitmapId, GreyBitmap());
    EXPECT_FALSE(tarnwick::gdi::RegisterBitmapResource(kTestBitmapId, GreyBitmap())) << "the id is taken";
}
