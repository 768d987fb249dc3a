#pragma once

// Logical palettes. The layer's display is true-colour, so a palette never changes the colours
// drawn; the calls keep Windows' bookkeeping (selection, realisation, entries) so that code
// written for a palette display runs unchanged.

#include "platform/base/windef.h"

inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Allocated with room for palNumEntries entries, as on Windows.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// A palette holding a copy of the record's entries; NULL for a null record or no entries.
HPALETTE CreatePalette(const LOGPALETTE* logPalette);

// A 256-colour palette that spreads over all colours: the 20 static colours of the default
// palette, a 6 by 6 by 6 colour cube and 20 greys. NULL when `hdc` is not a device context.
HPALETTE CreateHalftonePalette(HDC hdc);

// Selects a palette and returns the one it replaces; NULL for a bad device context or palette.
// The background flag changes nothing on a true-colour display.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);

// Returns the number of entries of the selected palette, which a palette display would map
// into the system palette (none for the default palette, which is already there); GDI_ERROR
// for a bad device context.
UINT RealizePalette(HDC hdc);

// Copies entries from `start` on; returns how many were copied, or the palette's size when
// `entries` is null; 0 for a handle that is not a palette.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

namespace tarnwick::gdi {

// The stock palette of the 20 static colours every device context starts with.
HPALETTE DefaultPalette();

// The entry count GetObjectA gives; -1 for a handle that is not a palette.
int PaletteEntryCount(HPALETTE palette);

} // namespace tarnwick::gdi
