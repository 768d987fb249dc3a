/*
 * A colour-table bitmap holds each pixel twice, as an index and as a colour. Drawing and block
 * copies work on the colours; Commit then matches them to the table and Refresh rewrites the
 * colours from the indices, so that the two agree again. Deeper bitmaps have the colours alone.
 * The public functions reach bitmaps through handles, either directly or by way of the bitmap
 * selected into a device context.
 */
#include "platform/gdi/bitmap.h"

#include "platform/gdi/dc.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tarnwick::gdi {
namespace {

// The reserved byte is dropped, so the top byte is zero, as in a surface pixel.
DWORD PixelOf(const RGBQUAD& quad)
{
    return (DWORD(quad.rgbRed) << 16) | (DWORD(quad.rgbGreen) << 8) | DWORD(quad.rgbBlue);
}

// The square root is left out because only the order of distances matters. The largest result, 3 *
// 255 * 255 = 195075, fits an int easily.
int DistanceSquared(DWORD a, DWORD b)
{
    const int red = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int green = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int blue = int(a & 0xFF) - int(b & 0xFF);
    return red * red + green * green + blue * blue;
}

// The first entry of least distance, as Windows matches a colour to a colour table.
BYTE NearestIndex(const std::vector<RGBQUAD>& table, DWORD pixel)
{
    // The first entry is read without a check, so the table must not be empty; Commit makes sure
    // of that before it calls.
    std::size_t best = 0;
    int bestDistance = DistanceSquared(PixelOf(table[0]), pixel);
    for (std::size_t i = 1; i < table.size() && bestDistance > 0; ++i) {
        const int distance = DistanceSquared(PixelOf(table[i]), pixel);
        // The strict comparison keeps the earliest of equally near entries. With black and white
        // in the table, 0x7F7F7F is 48387 from black and 49152 from white, so it becomes index 0.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return BYTE(best);
}

std::vector<RGBQUAD> MonochromeTable()
{
    return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
}

// Bytes per row as Windows reports them: sections pad rows to 4 bytes, other bitmaps to 2.
LONG RowBytes(const BitmapObject& bitmap)
{
    const LONG bits = LONG(bitmap.pixels.Width()) * bitmap.bitsPerPixel;
    // Ten pixels at 1 bit each take 10 bits: a section reports 41 / 32 * 4 = 4 bytes, another
    // bitmap 25 / 16 * 2 = 2.
    return bitmap.section ? (bits + 31) / 32 * 4 : (bits + 15) / 16 * 2;
}

} // namespace

BitmapObject::BitmapObject(int width, int height, int bitsPerPixel, bool section, std::vector<RGBQUAD> colorTable)
    : bitsPerPixel(bitsPerPixel)
    , section(section)
    , pixels(width, height)
{
    if (HasColorTable()) {
        this->colorTable = std::move(colorTable);
        indices.assign(std::size_t(width) * std::size_t(height), 0);
        Refresh(pixels.Bounds());
    }
}

void BitmapObject::SetIndices(std::vector<BYTE> newIndices)
{
    // A vector of the wrong length is ignored and the image stays as it was, since Refresh relies
    // on exactly one index per pixel.
    if (!HasColorTable() || newIndices.size() != indices.size())
        return;
    indices = std::move(newIndices);
    Refresh(pixels.Bounds());
}

void BitmapObject::Refresh(const RECT& area)
{
    const RECT clipped = Intersection(area, pixels.Bounds());
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
        for (LONG x = clipped.left; x < clipped.right; ++x) {
            const BYTE index = indices[std::size_t(y) * std::size_t(pixels.Width()) + std::size_t(x)];
            // SetPixel also fills the pixel's block in the surface's finer copy, if there is one,
            // so that copy takes the table's colour too.
            pixels.SetPixel(x, y, index < colorTable.size() ? PixelOf(colorTable[index]) : 0);
        }
    }
}

void BitmapObject::Commit(const RECT& area)
{
    // Without a colour table the drawn colours are already the bitmap's own format.
    if (!HasColorTable() || colorTable.empty())
        return;
    const RECT clipped = Intersection(area, pixels.Bounds());
    // Remembers the match for each colour met, so the table is searched once per distinct colour
    // and not once per pixel.
    std::unordered_map<DWORD, BYTE> matched;
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
        for (LONG x = clipped.left; x < clipped.right; ++x) {
            const DWORD pixel = pixels.Pixel(x, y);
            auto found = matched.find(pixel);
            if (found == matched.end())
                found = matched.emplace(pixel, NearestIndex(colorTable, pixel)).first;
            indices[std::size_t(y) * std::size_t(pixels.Width()) + std::size_t(x)] = found->second;
        }
    }
    // Replaces what was drawn by what the table can show: in a black and white bitmap, a drawn
    // 0xC0C0C0 gets the index of white and reads back as 0xFFFFFF.
    Refresh(clipped);
}

// The bitmap's ownership passes to AddObject; the caller goes on with the handle.
HBITMAP AddBitmap(std::unique_ptr<BitmapObject> bitmap)
{
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HBITMAP DefaultBitmap()
{
    // Created on the first call; later calls return the same handle.
    static void* const bitmap = AddObject(std::make_unique<BitmapObject>(1, 1, 1, false, MonochromeTable()), true);
    return static_cast<HBITMAP>(bitmap);
}

int GetBitmapObject(HBITMAP handle, int size, void* buffer)
{
    const auto* bitmap = Find<BitmapObject>(handle);
    if (bitmap == nullptr)
        return 0;
    BITMAP description{};
    description.bmWidth = bitmap->pixels.Width();
    description.bmHeight = bitmap->pixels.Height();
    description.bmWidthBytes = RowBytes(*bitmap);
    description.bmPlanes = 1;
    description.bmBitsPixel = WORD(bitmap->bitsPerPixel);
    // FIXME: bmBits stays null: the layer keeps pixels in its own form, and nothing reads the
    // raw bits of a section yet.
    description.bmBits = nullptr;

    // A null buffer asks for the full size, so `size` does not matter then. A section whose buffer
    // cannot hold a DIBSECTION is described by a plain BITMAP instead.
    const bool wantsSection = bitmap->section && (buffer == nullptr || size >= int(sizeof(DIBSECTION)));
    if (!wantsSection) {
        if (buffer == nullptr)
            return int(sizeof description);
        if (size < int(sizeof description))
            return 0;
        std::memcpy(buffer, &description, sizeof description);
        return int(sizeof description);
    }
    if (buffer == nullptr)
        return int(sizeof(DIBSECTION));
    // Starts zeroed, so the fields not set below, such as the bit masks and the section handle,
    // read as zero.
    DIBSECTION sectionDescription{};
    sectionDescription.dsBm = description;
    BITMAPINFOHEADER& header = sectionDescription.dsBmih;
    header.biSize = sizeof header;
    header.biWidth = description.bmWidth;
    header.biHeight = description.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = description.bmBitsPixel;
    header.biCompression = BI_RGB;
    // Uses the padded row size: a section 10 pixels wide and 3 high at 1 bit per pixel gives 4 * 3
    // = 12 bytes.
    header.biSizeImage = DWORD(description.bmWidthBytes) * DWORD(description.bmHeight);
    header.biClrUsed = DWORD(bitmap->colorTable.size());
    std::memcpy(buffer, &sectionDescription, sizeof sectionDescription);
    return int(sizeof sectionDescription);
}

} // namespace tarnwick::gdi

using tarnwick::gdi::BitmapObject;
using tarnwick::gdi::DeviceContext;
using tarnwick::gdi::FindDC;

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    using namespace tarnwick::gdi;
    const DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || width < 0 || height < 0) {
        ReportMisuse("CreateCompatibleBitmap", "a bad device context or a negative size");
        return nullptr;
    }
    if (width == 0 || height == 0)
        return AddBitmap(std::make_unique<BitmapObject>(1, 1, 1, false, MonochromeTable()));
    const auto* selected = Find<BitmapObject>(dc->bitmap);
    if (dc->surface != nullptr || selected == nullptr)
        return AddBitmap(std::make_unique<BitmapObject>(width, height, 32, false, std::vector<RGBQUAD>{}));
    // Takes over the format and the colour table of the selected bitmap, not its picture.
    return AddBitmap(std::make_unique<BitmapObject>(width, height, selected->bitsPerPixel, selected->section,
                                                    selected->colorTable));
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors)
{
    const DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || colors == nullptr)
        return 0;
    const auto* bitmap = tarnwick::gdi::Find<BitmapObject>(dc->bitmap);
    if (bitmap == nullptr || !bitmap->section || !bitmap->HasColorTable())
        return 0;
    const std::size_t size = bitmap->colorTable.size();
    if (start >= size)
        return 0;
    // The check above keeps start below size, so the subtraction cannot wrap. With 256 entries,
    // start 250 and count 20 copy 6.
    const std::size_t copied = std::min<std::size_t>(count, size - start);
    std::copy_n(bitmap->colorTable.begin() + std::ptrdiff_t(start), copied, colors);
    return UINT(copied);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    using namespace tarnwick::gdi;
    DeviceContext* to = FindDC(destination);
    DeviceContext* from = FindDC(source);
    if (to == nullptr || from == nullptr) {
        ReportMisuse("BitBlt", "a handle is not a device context");
        return FALSE;
    }
    if (rop != SRCCOPY) {
        // FIXME: raster operations other than SRCCOPY, and copies without a source.
        ReportMisuse("BitBlt", "only SRCCOPY is supported");
        return FALSE;
    }
    // An empty block counts as success, but only after the handles and the operation have been
    // checked.
    if (width <= 0 || height <= 0)
        return TRUE;

    const Surface& read = DrawingSurface(*from);
    Surface& write = DrawingSurface(*to);
    // Clip the block to the source, then to the destination, moving both corners together.
    RECT block{x, y, x + width, y + height};
    // The source's bounds moved into destination coordinates, so that one intersection clips
    // against them. With x 10, sourceX 4, width 20 and a source 16 wide, the source spans 6 to 22
    // and the block shrinks from 10..30 to 10..22.
    const RECT sourceInDestination{x - sourceX, y - sourceY, x - sourceX + read.Width(), y - sourceY + read.Height()};
    block = Intersection(Intersection(block, sourceInDestination), write.Bounds());
    if (IsEmptyArea(block))
        return TRUE;

    // Read everything first, so that a copy within one surface sees the pixels as they were.
    const int dx = sourceX - x;
    const int dy = sourceY - y;
    std::vector<DWORD> copied;
    copied.reserve(std::size_t(block.right - block.left) * std::size_t(block.bottom - block.top));
    for (LONG row = block.top; row < block.bottom; ++row) {
        for (LONG column = block.left; column < block.right; ++column)
            copied.push_back(read.Pixel(column + dx, row + dy));
    }
    // A source with a finer copy gives its detail to the destination's finer copy, each device
    // pixel taken from the source's device pixel under its centre.
    std::vector<DWORD> fine;
    const RECT fineBlock = write.FineArea(block);
    // If just one side has a finer copy there is no detail to carry over, and SetPixel fills any
    // finer destination with plain blocks.
    const bool copiesFine = write.Scale() != 1.0 && read.Scale() != 1.0;
    if (copiesFine) {
        fine.reserve(std::size_t(fineBlock.right - fineBlock.left) * std::size_t(fineBlock.bottom - fineBlock.top));
        // Goes from a device pixel's centre to program pixels, shifts to the source, then scales
        // to its device pixels. For device column 3 at scale 2, offset 4 and source scale 1.5: 3.5
        // / 2 = 1.75, then 5.75 * 1.5 = 8.625, so column 8. The clamp keeps a rounded edge inside
        // the source.
        const auto sourceOf = [](int fineAt, double to, int offset, double from, int limit) {
            return std::clamp(int(((fineAt + 0.5) / to + offset) * from), 0, limit - 1);
        };
        for (LONG row = fineBlock.top; row < fineBlock.bottom; ++row) {
            const int sourceRow = sourceOf(row, write.Scale(), dy, read.Scale(), read.FineHeight());
            for (LONG column = fineBlock.left; column < fineBlock.right; ++column)
                fine.push_back(read.FinePixel(sourceOf(column, write.Scale(), dx, read.Scale(), read.FineWidth()), sourceRow));
        }
    }
    auto next = copied.begin();
    for (LONG row = block.top; row < block.bottom; ++row) {
        for (LONG column = block.left; column < block.right; ++column)
            write.SetPixel(column, row, *next++);
    }
    // Has to follow the SetPixel loop, which fills whole blocks of the finer copy and would wipe
    // out this detail.
    if (copiesFine) {
        auto nextFine = fine.begin();
        for (LONG row = fineBlock.top; row < fineBlock.bottom; ++row)
            for (LONG column = fineBlock.left; column < fineBlock.right; ++column)
                write.SetFinePixel(column, row, *nextFine++);
    }
    // Gets the clipped block in destination coordinates; the returns above skip it because nothing
    // was written.
    FinishDrawing(*to, block);
    return TRUE;
}
