/*
 * Loads numbered bitmap and icon resources of the program and returns them as new handles.
 * LoadImageA checks the request and passes it on by type. A bitmap has its colour table remapped
 * if asked, is stretched, and is then stored either as indices with a table or as plain colours.
 * An icon is chosen from the resource's images by size, and MakeIcon does the stretching.
 */
#include "platform/gdi/image.h"

#include "platform/base/module.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/resources.h"
#include "platform/gdi/syscolors.h"

#include <cstdint>
#include <cstdlib>

namespace tarnwick::gdi {
namespace {

// Any one of these flags makes the whole load fail, instead of being quietly ignored.
constexpr UINT kUnsupportedFlags = LR_MONOCHROME | LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_VGACOLOR | LR_SHARED;

bool IsGrey(const RGBQUAD& color, BYTE level)
{
    return color.rgbRed == level && color.rgbGreen == level && color.rgbBlue == level;
}

// Packs red into the high byte and blue into the low one, the order of surface pixels. A COLORREF
// has them the other way round, so the two are not interchangeable.
DWORD ColorOf(const RGBQUAD& entry)
{
    return (DWORD(entry.rgbRed) << 16) | (DWORD(entry.rgbGreen) << 8) | entry.rgbBlue;
}

RGBQUAD QuadOf(COLORREF color)
{
    return {GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

// Replaces three exact greys with the current system colours, so the result is fixed at load time
// and does not follow later changes. Entries of other colours are left alone.
void MapTo3DColors(std::vector<RGBQUAD>& table)
{
    struct Mapping {
        BYTE grey;
        int element;
    };
    static constexpr Mapping kMappings[] = {
        {128, COLOR_3DSHADOW},
        {192, COLOR_3DFACE},
        {223, COLOR_3DLIGHT},
    };
    for (RGBQUAD& entry : table) {
        for (const Mapping& mapping : kMappings) {
            if (IsGrey(entry, mapping.grey)) {
                entry = QuadOf(GetSysColor(mapping.element));
                // One replacement per entry. Without the break, an entry of 128 whose shadow
                // colour happened to be 192 would match the next mapping and end up as the face
                // colour.
                break;
            }
        }
    }
}

// Nearest-neighbour stretching of one plane of pixels.
template <class Pixel>
std::vector<Pixel> Stretch(const std::vector<Pixel>& source, int sourceWidth, int sourceHeight, int width, int height)
{
    std::vector<Pixel> result;
    result.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Stretching from 2 to 4 pixels reads positions 0, 0, 1, 1. Values are copied and never
        // mixed, so the function works for table indices as well as for colours.
        const std::size_t row = std::size_t(y * sourceHeight / height) * std::size_t(sourceWidth);
        for (int x = 0; x < width; ++x)
            result.push_back(source[row + std::size_t(x * sourceWidth / width)]);
    }
    return result;
}

// The resource's finer copy, in the colours of `table`, as the finer copy of the bitmap's surface.
// A bitmap stretched to another size has none: its detail would not line up.
void TakeFineCopy(BitmapObject& bitmap, const BitmapResource& resource, const std::vector<RGBQUAD>& table)
{
    Surface& pixels = bitmap.pixels;
    if (resource.fineIndices.empty() || pixels.Width() != resource.width || pixels.Height() != resource.height)
        return;
    // The fine width and height depend on the scale, so it is set before the loops. If the surface
    // did not take the scale, the indices would not fit its dimensions and the copy is left out.
    pixels.SetScale(resource.fineScale);
    if (pixels.Scale() != resource.fineScale)
        return;
    // The fine indices are read row by row without a bounds check, so the resource must supply one
    // for every fine pixel and each must lie inside `table`.
    auto next = resource.fineIndices.begin();
    for (int y = 0; y < pixels.FineHeight(); ++y)
        for (int x = 0; x < pixels.FineWidth(); ++x)
            pixels.SetFinePixel(x, y, ColorOf(table[*next++]));
}

HBITMAP LoadBitmapResource(WORD id, int width, int height, UINT flags)
{
    const BitmapResource* resource = FindBitmapResource(id);
    if (resource == nullptr)
        return nullptr;
    // Each zero is replaced on its own, so giving only a width stretches the image in that
    // direction alone.
    if (width == 0)
        width = resource->width;
    if (height == 0)
        height = resource->height;

    const bool indexed = resource->bitsPerPixel <= 8;
    // A copy, so that remapping does not alter the resource for later loads.
    std::vector<RGBQUAD> table = resource->colorTable;
    if (indexed && (flags & LR_LOADMAP3DCOLORS))
        MapTo3DColors(table);
    const bool section = (flags & LR_CREATEDIBSECTION) != 0;

    if (indexed && section) {
        auto bitmap = std::make_unique<BitmapObject>(width, height, resource->bitsPerPixel, true, std::move(table));
        bitmap->SetIndices(Stretch(resource->indices, resource->width, resource->height, width, height));
        // `table` has been moved into the bitmap by now, so the colours are taken from there.
        TakeFineCopy(*bitmap, *resource, bitmap->colorTable);
        return AddBitmap(std::move(bitmap));
    }
    // A device-dependent bitmap or a deep section holds colours, not indices.
    std::vector<DWORD> colors;
    if (indexed) {
        colors.reserve(resource->indices.size());
        for (BYTE index : resource->indices)
            colors.push_back(ColorOf(table[index]));
    } else {
        colors = resource->pixels;
    }
    colors = Stretch(colors, resource->width, resource->height, width, height);
    // Deep sections keep the resource's depth; a bitmap that is not a section is made with 32 bits
    // whatever the resource had.
    const int depth = section ? resource->bitsPerPixel : 32;
    auto bitmap = std::make_unique<BitmapObject>(width, height, depth, section, std::vector<RGBQUAD>{});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap->pixels.SetPixel(x, y, colors[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0x00FFFFFF);
    }
    if (indexed)
        TakeFineCopy(*bitmap, *resource, table);
    return AddBitmap(std::move(bitmap));
}

// The image of the size asked for, else the one nearest to it, the larger on a tie.
const IconImage& PickImage(const IconResource& icon, int width, int height)
{
    // The resource must hold at least one image, since front() on an empty list is undefined. The
    // distance of -1 makes the loop accept the first image.
    const IconImage* best = &icon.images.front();
    int bestDistance = -1;
    for (const IconImage& image : icon.images) {
        // For 32 by 32, images of 16 and 48 square are both at distance 32, and the tie goes to 48
        // by area.
        const int distance = std::abs(image.width - width) + std::abs(image.height - height);
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && image.width * image.height > best->width * best->height)) {
            best = &image;
            bestDistance = distance;
        }
    }
    return *best;
}

HICON LoadIconResource(WORD id, int width, int height, UINT flags)
{
    const IconResource* resource = FindIconResource(id);
    if (resource == nullptr)
        return nullptr;
    if (width == 0 && height == 0 && (flags & LR_DEFAULTSIZE) == 0) {
        const IconImage& first = resource->images.front();
        return MakeIcon(first, first.width, first.height);
    }
    // A single missing side copies the other: 0 by 48 becomes 48 by 48. Both missing, which gets
    // here only with LR_DEFAULTSIZE, gives 32 by 32.
    if (width == 0)
        width = height != 0 ? height : kDefaultIconSize;
    if (height == 0)
        height = width;
    return MakeIcon(PickImage(*resource, width, height), width, height);
}

} // namespace
} // namespace tarnwick::gdi

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    using namespace tarnwick::gdi;
    // The name must be a small number carried in the pointer, not text. The null check also rules
    // out the number 0.
    if (module != tarnwick::ProgramModule() || name == nullptr || !IS_INTRESOURCE(name) || width < 0 || height < 0) {
        ReportMisuse("LoadImageA", "only numbered resources of the program's module are loaded");
        return nullptr;
    }
    if (flags & kUnsupportedFlags) {
        ReportMisuse("LoadImageA", "an unsupported load flag");
        return nullptr;
    }
    // A name made from the number 101 gives id 101. If no resource has the id, the loaders return
    // null without reporting misuse.
    const WORD id = LOWORD(reinterpret_cast<std::uintptr_t>(name));
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapResource(id, width, height, flags);
    case IMAGE_ICON:
        return LoadIconResource(id, width, height, flags);
    default:
        ReportMisuse("LoadImageA", "only bitmaps and icons are loaded");
        return nullptr;
    }
}
