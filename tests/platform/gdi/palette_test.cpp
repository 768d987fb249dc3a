/*
 * Checks palettes made from a bitmap's colour table, halftone palettes, and the selecting and
 * realising of a palette. PaletteFor is the centre: it reads the depth of a loaded section and
 * either copies the table entry by entry or asks for a halftone palette. The 8-bit bitmap must be
 * loaded with LR_CREATEDIBSECTION, as a device bitmap has no table to copy. A palette has to be
 * deselected before it can be deleted.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include "platform/base/module.h"

#include <algorithm>
#include <cstdlib>

using tarnwick::ProgramModule;
using tarnwick::gdi::BitmapResource;
using tarnwick::test::GdiTest;
using tarnwick::test::kTestBitmapId;
using tarnwick::test::SurfaceDC;

namespace {

bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

BitmapResource EightBitBitmap()
{
    BitmapResource bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    bitmap.bitsPerPixel = 8;
    // The braces fill blue, green and red in that order. Blue equals the index, so a misplaced
    // entry is found; i * 7 wraps at 256, so entry 40 has red 280 - 256 = 24.
    for (int i = 0; i < 256; ++i)
        bitmap.colorTable.push_back({BYTE(i), BYTE(255 - i), BYTE(i * 7), 0});
    // A standard grey, which LR_LOADMAP3DCOLORS replaces by the COLOR_3DFACE colour.
    bitmap.colorTable[10] = {192, 192, 192, 0};
    bitmap.indices = {0, 10, 255, 3, 4, 5};
    return bitmap;
}

BitmapResource TrueColourBitmap()
{
    BitmapResource bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    bitmap.bitsPerPixel = 24;
    bitmap.pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00808080};
    return bitmap;
}

HBITMAP LoadTestBitmap(UINT flags)
{
    return static_cast<HBITMAP>(
        LoadImageA(ProgramModule(), MAKEINTRESOURCEA(kTestBitmapId), IMAGE_BITMAP, 0, 0, flags));
}

// A palette made the way a window that shows a bitmap makes one: from the section's colour
// table for 8 bits or fewer, a halftone palette for the screen otherwise.
HPALETTE PaletteFor(HBITMAP bitmap, HDC screen)
{
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    if (unsigned(description.bmPlanes) * unsigned(description.bmBitsPixel) > 8)
        return CreateHalftonePalette(screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    // Expects a full table of 256 entries, as EightBitBitmap has, since the record below is filled
    // with that many.
    RGBQUAD table[256];
    GetDIBColorTable(memory, 0, 256, table);
    // LOGPALETTE already has room for one entry, so 255 more make 256.
    auto* record = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    record->palVersion = 0x300;
    record->palNumEntries = 256;
    PALETTEENTRY* entries = record->palPalEntry;
    for (int i = 0; i < 256; ++i)
        entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    HPALETTE palette = CreatePalette(record);
    // The palette holds its own copy of the entries, so the record can go at once.
    std::free(record);
    SelectObject(memory, kept);
    DeleteDC(memory);
    return palette;
}

} // namespace

class Palettes : public GdiTest {};

TEST_F(Palettes, APaletteFromAColourTableHoldsItsEntriesInOrder)
{
    AddBitmap(kTestBitmapId, EightBitBitmap());
    const INT face[] = {COLOR_3DFACE};
    const COLORREF faceColor[] = {RGB(11, 22, 33)};
    SetSysColors(1, face, faceColor);
    HBITMAP bitmap = LoadTestBitmap(LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    SurfaceDC screen(1, 1);
    HPALETTE palette = PaletteFor(bitmap, screen.hdc);
    ASSERT_NE(palette, nullptr);

    WORD count = 0;
    EXPECT_EQ(GetObjectA(palette, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 256);
    // Asked for no entries and given no buffer, the call returns how many there are.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    const BitmapResource resource = EightBitBitmap();
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& quad = resource.colorTable[std::size_t(i)];
        // Entry 10 was the 192 grey and now has the face colour; the others come through with red
        // and blue in their palette places.
        const PALETTEENTRY expected =
            i == 10 ? PALETTEENTRY{11, 22, 33, 0} : PALETTEENTRY{quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0};
        EXPECT_TRUE(Same(entries[i], expected)) << "entry " << i;
    }
    DeleteObject(palette);
    DeleteObject(bitmap);
}

TEST_F(Palettes, ADeeperBitmapGetsAHalftonePalette)
{
    AddBitmap(kTestBitmapId, TrueColourBitmap());
    HBITMAP bitmap = LoadTestBitmap(LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    EXPECT_EQ(description.bmBitsPixel, 24);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    RGBQUAD table[1];
    EXPECT_EQ(GetDIBColorTable(memory, 0, 1, table), 0u) << "no colour table to read";
    SelectObject(memory, kept);
    DeleteDC(memory);

    SurfaceDC screen(1, 1);
    HPALETTE palette = PaletteFor(bitmap, screen.hdc);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    // The test does not fix the order of a halftone palette, so the colours are searched for. The
    // last one has parts of 51, 102 and 153, steps of 51 between black and white.
    for (const PALETTEENTRY wanted : {PALETTEENTRY{0, 0, 0, 0}, PALETTEENTRY{255, 255, 255, 0},
                                      PALETTEENTRY{255, 0, 0, 0}, PALETTEENTRY{51, 102, 153, 0}}) {
        EXPECT_TRUE(std::any_of(entries, entries + 256, [&](const PALETTEENTRY& e) { return Same(e, wanted); }))
            << int(wanted.peRed) << ", " << int(wanted.peGreen) << ", " << int(wanted.peBlue);
    }
    DeleteObject(palette);
    DeleteObject(bitmap);
}

TEST_F(Palettes, SelectPaletteReturnsThePreviousOneAndRealizingCountsItsEntries)
{
    SurfaceDC window(1, 1);
    HPALETTE halftone = CreateHalftonePalette(window.hdc);
    const HGDIOBJ initial = GetStockObject(DEFAULT_PALETTE);
    EXPECT_EQ(RealizePalette(window.hdc), 0u) << "the default palette is already realised";
    EXPECT_EQ(SelectPalette(window.hdc, halftone, FALSE), initial);
    // RealizePalette returns the number of entries it mapped, here the whole halftone palette.
    EXPECT_EQ(RealizePalette(window.hdc), 256u);
    EXPECT_FALSE(DeleteObject(halftone)) << "still selected";
    EXPECT_EQ(SelectPalette(window.hdc, static_cast<HPALETTE>(initial), FALSE), halftone);
    EXPECT_TRUE(DeleteObject(halftone));
}

TEST_F(Palettes, APaletteNeedsARecordWithEntries)
{
    // The structure has room for one entry in any case; the count of 0 is what makes the record
    // empty.
    LOGPALETTE empty{0x300, 0, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}
