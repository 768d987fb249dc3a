/*
 * Holds icon images as objects and draws them pixel by pixel into a device context. MakeIcon
 * stretches the image once to the icon's own size, and DrawIconEx samples it again for the size
 * asked of it, combining each source pixel with the one already on the target. DrawIcon is the
 * same path with fixed flags and the default size.
 */
#include "platform/gdi/icon.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/resources.h"

namespace tarnwick::gdi {
namespace {

class IconObject : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::Icon;
    explicit IconObject(IconImage image)
        : image(std::move(image))
    {
    }
    ObjectKind Kind() const override { return kKind; }

    // With alpha, only a fully clear pixel (top byte 0) counts as transparent, and the mask is
    // ignored. Without alpha, an empty mask means the whole image is opaque.
    bool Transparent(std::size_t at) const
    {
        if (image.alpha)
            return (image.pixels[at] >> 24) == 0;
        return !image.mask.empty() && image.mask[at] != 0;
    }

    IconImage image;
};

// Nearest-neighbour stretching, which keeps the hard edges of pixel art.
IconImage Stretch(const IconImage& source, int width, int height)
{
    if (source.width == width && source.height == height)
        return source;
    IconImage result;
    result.width = width;
    result.height = height;
    result.alpha = source.alpha;
    for (int y = 0; y < height; ++y) {
        // Integer division picks the source row: going from 16 to 32 rows, rows 4 and 5 both read
        // source row 2.
        const std::size_t row = std::size_t(y * source.height / height) * std::size_t(source.width);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + std::size_t(x * source.width / width);
            result.pixels.push_back(source.pixels[at]);
            // An empty mask stays empty, which Transparent relies on.
            if (!source.mask.empty())
                result.mask.push_back(source.mask[at]);
        }
    }
    return result;
}

DWORD Blend(DWORD over, DWORD under)
{
    const DWORD alpha = over >> 24;
    DWORD result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const DWORD top = (over >> shift) & 0xFF;
        const DWORD bottom = (under >> shift) & 0xFF;
        // Adding 127 rounds to the nearest. With alpha 128, 200 over 100 gives (25600 + 12700 +
        // 127) / 255 = 150. Alpha 0 returns `under` exactly and 255 returns `over`, and no channel
        // can pass 255 and spill into the next.
        result |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

} // namespace

HICON MakeIcon(const IconImage& image, int width, int height)
{
    return static_cast<HICON>(AddObject(std::make_unique<IconObject>(Stretch(image, width, height))));
}

bool GetIconSize(HICON icon, SIZE& size)
{
    const auto* object = Find<IconObject>(icon);
    if (object == nullptr)
        return false;
    size = {object->image.width, object->image.height};
    return true;
}

} // namespace tarnwick::gdi

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    const auto* object = Find<IconObject>(icon);
    // At least one of the image and mask bits must be set, or there would be nothing to draw.
    if (dc == nullptr || object == nullptr || width < 0 || height < 0 || (flags & DI_NORMAL) == 0) {
        ReportMisuse("DrawIconEx", "a bad device context, icon, size or flags");
        return FALSE;
    }
    const IconImage& image = object->image;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : image.width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : image.height;
    const RECT area{x, y, x + width, y + height};
    // Filled before the loop reads the target, so transparent and blended pixels show the brush
    // and not the earlier contents.
    if (background != nullptr && FillRect(hdc, &area, background) == 0)
        return FALSE;

    Surface& target = DrawingSurface(*dc);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (!target.Contains(x + column, y + row))
                continue;
            const std::size_t at = std::size_t(row * image.height / height) * std::size_t(image.width) +
                                   std::size_t(column * image.width / width);
            const DWORD under = target.Pixel(x + column, y + row);
            const DWORD colour = image.pixels[at];
            const bool transparent = object->Transparent(at);
            DWORD drawn = under;
            // For a masked icon, an opaque pixel is 0 ^ colour, the colour itself. A transparent
            // one is under ^ colour: black keeps the target, while white turns 0x123456 into
            // 0xEDCBA9.
            if ((flags & DI_NORMAL) == DI_NORMAL)
                drawn = image.alpha ? Blend(colour, under) : ((transparent ? under : 0) ^ colour) & 0x00FFFFFF;
            else if (flags & DI_IMAGE)
                drawn = colour & 0x00FFFFFF;
            else
                drawn = transparent ? 0x00FFFFFF : 0;
            target.SetPixel(x + column, y + row, drawn);
        }
    }
    FinishDrawing(*dc, Intersection(area, target.Bounds()));
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    using namespace tarnwick::gdi;
    // RemoveObject serves other kinds of object too, so the kind is checked first to keep this
    // call from deleting, say, a device context.
    if (Find<IconObject>(icon) == nullptr) {
        ReportMisuse("DestroyIcon", "the handle is not an icon");
        return FALSE;
    }
    return RemoveObject(icon) ? TRUE : FALSE;
}
