/*
 * Keeps logical palettes as plain entry lists in the object table and answers the palette calls
 * from them. CreatePalette and CreateHalftonePalette add removable palettes, while DefaultPalette
 * adds one stock palette that RealizePalette recognises by its handle. SelectPalette changes only
 * which handle the device context holds; no colour is mapped anywhere.
 */
#include "platform/gdi/palette.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnwick::gdi {
namespace {

class PaletteObject : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::Palette;
    explicit PaletteObject(std::vector<PALETTEENTRY> entries)
        : entries(std::move(entries))
    {
    }
    ObjectKind Kind() const override { return kKind; }

    std::vector<PALETTEENTRY> entries;
};

// The colours Windows reserves in every palette: ten at the start, ten at the end.
constexpr std::array<PALETTEENTRY, 20> kStaticColors = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

// Builds 10 static colours, 216 cube colours, 20 greys and the other 10 static colours, 256 in
// all. The static colours stay at both ends, so the cube begins at index 10 and the greys at index
// 226.
std::vector<PALETTEENTRY> HalftoneEntries()
{
    std::vector<PALETTEENTRY> entries(kStaticColors.begin(), kStaticColors.begin() + 10);
    for (int red = 0; red < 6; ++red) {
        for (int green = 0; green < 6; ++green) {
            // Six levels in steps of 51 reach from 0 to 255 exactly. Blue varies fastest, so a
            // cube colour sits at 10 + 36 * red + 6 * green + blue.
            for (int blue = 0; blue < 6; ++blue)
                entries.push_back({BYTE(red * 51), BYTE(green * 51), BYTE(blue * 51), 0});
        }
    }
    // Twenty greys evenly between black and white; none falls on one of the cube's levels.
    for (int i = 1; i <= 20; ++i) {
        // Adding 10 before dividing by 21 rounds to the nearest level: i = 1 gives 265 / 21 = 12,
        // and i = 20 gives 5110 / 21 = 243.
        const BYTE level = BYTE((i * 255 + 10) / 21);
        entries.push_back({level, level, level, 0});
    }
    entries.insert(entries.end(), kStaticColors.begin() + 10, kStaticColors.end());
    return entries;
}

HPALETTE AddPalette(std::vector<PALETTEENTRY> entries, bool stock)
{
    return static_cast<HPALETTE>(AddObject(std::make_unique<PaletteObject>(std::move(entries)), stock));
}

} // namespace

HPALETTE DefaultPalette()
{
    // The static is set once, so each call returns the same handle; RealizePalette depends on that
    // when it compares handles.
    static const HPALETTE palette =
        AddPalette(std::vector<PALETTEENTRY>(kStaticColors.begin(), kStaticColors.end()), true);
    return palette;
}

int PaletteEntryCount(HPALETTE palette)
{
    const auto* object = Find<PaletteObject>(palette);
    return object != nullptr ? int(object->entries.size()) : -1;
}

} // namespace tarnwick::gdi

using tarnwick::gdi::FindDC;
using tarnwick::gdi::PaletteObject;

HPALETTE CreatePalette(const LOGPALETTE* logPalette)
{
    if (logPalette == nullptr || logPalette->palNumEntries == 0) {
        tarnwick::gdi::ReportMisuse("CreatePalette", "no palette record, or one without entries");
        return nullptr;
    }
    // The record holds palNumEntries entries from palPalEntry on, as its allocation promises.
    const PALETTEENTRY* first = logPalette->palPalEntry;
    // Copies the entries, so the caller may free or change its record afterwards.
    std::vector<PALETTEENTRY> entries(first, first + logPalette->palNumEntries);
    return tarnwick::gdi::AddPalette(std::move(entries), false);
}

HPALETTE CreateHalftonePalette(HDC hdc)
{
    if (FindDC(hdc) == nullptr) {
        tarnwick::gdi::ReportMisuse("CreateHalftonePalette", "the handle is not a device context");
        return nullptr;
    }
    return tarnwick::gdi::AddPalette(tarnwick::gdi::HalftoneEntries(), false);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    // Both handles are checked before anything changes, so a failed call leaves the selection as
    // it was.
    if (dc == nullptr || Find<PaletteObject>(palette) == nullptr) {
        ReportMisuse("SelectPalette", "a bad device context or palette");
        return nullptr;
    }
    return Exchange(dc->palette, palette);
}

UINT RealizePalette(HDC hdc)
{
    using namespace tarnwick::gdi;
    const DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
        return GDI_ERROR;
    if (dc->palette == DefaultPalette())
        return 0;
    const int count = PaletteEntryCount(dc->palette);
    // A count of -1 must not be cast as it is: it would become 0xFFFFFFFF, which is GDI_ERROR.
    return count > 0 ? UINT(count) : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    const auto* object = tarnwick::gdi::Find<PaletteObject>(palette);
    if (object == nullptr)
        return 0;
    const std::size_t size = object->entries.size();
    // With no buffer this is a size query, and start and count are ignored.
    if (entries == nullptr)
        return UINT(size);
    if (start >= size)
        return 0;
    // The check above keeps start below size, so the subtraction cannot wrap. With 256 entries,
    // start 250 and count 10, six are copied.
    const std::size_t copied = std::min<std::size_t>(count, size - start);
    std::copy_n(object->entries.begin() + std::ptrdiff_t(start), copied, entries);
    return UINT(copied);
}
