#pragma once

// The image resources of the program's module (ProgramModule()): bitmaps and icons, registered
// by number from the program's resource data and loaded with LoadImageA. Bitmaps and icons are
// numbered apart, as resource types are on Windows. The registry is made on first use, so
// registering from a static initialiser is safe.

#include "platform/base/windef.h"
#include "platform/gdi/bitmap.h"

#include <vector>

namespace tarnwick::gdi {

struct BitmapResource {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;            // 1, 4 or 8 with a colour table; 24 or 32 without
    std::vector<RGBQUAD> colorTable; // 1 to 2^bitsPerPixel entries
    std::vector<BYTE> indices;       // colour-table bitmaps: one per pixel, rows from the top
    std::vector<DWORD> pixels;       // 24 and 32 bits: 0x00RRGGBB per pixel, rows from the top
    // Colour-table bitmaps may carry a finer copy of the same picture for screens with more
    // device pixels than pixels: fineScale device pixels per pixel, round(width * fineScale) by
    // round(height * fineScale) indices into the same table, rows from the top. Loaded at its own
    // size, the bitmap keeps it as its surface's finer copy (see Surface).
    double fineScale = 1.0;
    std::vector<BYTE> fineIndices; // empty: no finer copy
};

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels; // per pixel, rows from the top: 0x00RRGGBB, or 0xAARRGGBB with alpha
    std::vector<BYTE> mask;    // per pixel, 1 where the screen shows through; empty: none does.
                               // A pixel under the mask is black; any other colour there
                               // inverts the screen, as on Windows.
    bool alpha = false;        // the pixels carry their own opacity and the mask is not used
};

struct IconResource {
    std::vector<IconImage> images; // one per size
};

// Each returns false, with a diagnostic, for data that does not describe an image (sizes,
// depths, counts, indices past the colour table) or an id already taken.
bool RegisterBitmapResource(WORD id, BitmapResource bitmap);
bool RegisterIconResource(WORD id, IconResource icon);

// For tests that register images of their own.
bool UnregisterBitmapResource(WORD id);
bool UnregisterIconResource(WORD id);

// Null when nothing is registered under the id.
const BitmapResource* FindBitmapResource(WORD id);
const IconResource* FindIconResource(WORD id);

} // namespace tarnwick::gdi
