#pragma once

// Bitmaps: device-independent sections (1, 4 or 8 bits per pixel with a colour table, 24 or 32
// without) and device-dependent bitmaps, and block copies between device contexts.

#include "platform/base/windef.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

#include <memory>
#include <vector>

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// A bitmap compatible with what `hdc` draws into: for a surface device context a 32-bit one;
// for a memory device context one like its selected bitmap (so a fresh memory device context
// gives a monochrome one, as on Windows). A width or height of 0 gives a 1 by 1 monochrome
// bitmap. The new pixels are black.
//
// FIXME: a monochrome bitmap trades colours with colour targets by the nearest of black and
// white, not through the device contexts' text and background colours as on Windows.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// Copies colour-table entries of the section selected into `hdc`; returns how many were copied,
// 0 when no section with a colour table is selected.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);

// Copies a block of pixels with SRCCOPY (the only raster operation supported), colour-table
// indices turned into their colours. Only pixels inside both the source and the destination
// are copied. FALSE for a bad device context or another raster operation.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

namespace tarnwick::gdi {

class BitmapObject : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::Bitmap;
    ObjectKind Kind() const override { return kKind; }

    // Black pixels; a bitmap of 8 bits per pixel or fewer takes `colorTable` (which must not be
    // empty), a deeper one ignores it.
    BitmapObject(int width, int height, int bitsPerPixel, bool section, std::vector<RGBQUAD> colorTable);

    bool HasColorTable() const { return bitsPerPixel <= 8; }
    // Colour-table bitmaps: sets every pixel's index (one per pixel, rows from the top) and
    // recomputes the colours. Indices past the end of the table show black.
    void SetIndices(std::vector<BYTE> indices);
    // Takes the colours drawn into `area` of `pixels` into the bitmap's own format: for a
    // colour-table bitmap, each becomes the nearest colour of its table.
    void Commit(const RECT& area);

    int bitsPerPixel;
    bool section; // a device-independent section; otherwise a device-dependent bitmap
    std::vector<RGBQUAD> colorTable;
    std::vector<BYTE> indices; // colour-table bitmaps only: one per pixel, rows from the top
    Surface pixels;            // the colours, as BitBlt reads them and drawing writes them

private:
    void Refresh(const RECT& area);
};

HBITMAP AddBitmap(std::unique_ptr<BitmapObject> bitmap);

// The 1 by 1 monochrome stock bitmap a memory device context starts with.
HBITMAP DefaultBitmap();

// GetObjectA for a bitmap: a BITMAP, or a DIBSECTION when the buffer has room for one and the
// bitmap is a section. Returns the bytes copied (the size needed for a null buffer), 0 for a
// handle that is not a bitmap or a buffer too small for a BITMAP.
int GetBitmapObject(HBITMAP bitmap, int size, void* buffer);

} // namespace tarnwick::gdi
