/*
 * Holds bitmap and icon resources in two maps, so the same number may name one of each.
 * Registration first runs a validator that returns null or the text of the first problem found,
 * then Register reports that problem or stores the data. Code that looks a resource up can
 * therefore rely on the sizes, counts and index ranges checked here.
 */
#include "platform/gdi/resources.h"

#include "platform/gdi/objects.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarnwick::gdi {
namespace {

struct Registry {
    std::map<WORD, BitmapResource> bitmaps;
    std::map<WORD, IconResource> icons;
};

Registry& Resources()
{
    static Registry registry;
    return registry;
}

std::size_t PixelCount(int width, int height)
{
    // Each factor is widened before multiplying, so the product is not computed in int. Callers
    // make sure that both are positive, since a negative value would turn into a huge one.
    return std::size_t(width) * std::size_t(height);
}

// Expects a bitmap whose size and colour table BitmapProblem has already accepted. Having no finer
// copy is no problem.
const char* FineCopyProblem(const BitmapResource& bitmap)
{
    if (bitmap.fineIndices.empty())
        return nullptr;
    // Written as a negated range so that a NaN scale, for which both comparisons are false, is
    // refused too.
    if (!(bitmap.fineScale > 1.0 && bitmap.fineScale <= 8.0))
        return "a bitmap resource's finer copy needs a scale above 1 and up to 8";
    // Each edge is rounded on its own, halves away from zero: 15 by 10 pixels at scale 1.5 need 23
    // by 15 indices, 345 in all.
    const auto fineEdge = [&](int edge) { return int(std::lround(edge * bitmap.fineScale)); };
    if (bitmap.fineIndices.size() != PixelCount(fineEdge(bitmap.width), fineEdge(bitmap.height)))
        return "a bitmap resource's finer copy needs one index per device pixel";
    const BYTE highest = *std::max_element(bitmap.fineIndices.begin(), bitmap.fineIndices.end());
    if (highest >= bitmap.colorTable.size())
        return "a bitmap resource's finer copy passes the end of its colour table";
    return nullptr;
}

const char* BitmapProblem(const BitmapResource& bitmap)
{
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return "a bitmap resource needs a width and a height";
    switch (bitmap.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        // The depth caps the table at 2, 16 or 256 entries, but a shorter table is allowed.
        // Indices are then held to its real length: a 4-bit bitmap with 10 colours may use 0 to 9
        // only.
        const std::size_t limit = std::size_t(1) << bitmap.bitsPerPixel;
        if (bitmap.colorTable.empty() || bitmap.colorTable.size() > limit)
            return "a bitmap resource's colour table does not suit its depth";
        if (bitmap.indices.size() != PixelCount(bitmap.width, bitmap.height))
            return "a bitmap resource needs one index per pixel";
        // The size check above guarantees at least one index, so max_element has an element to
        // return.
        const BYTE highest = *std::max_element(bitmap.indices.begin(), bitmap.indices.end());
        if (highest >= bitmap.colorTable.size())
            return "a bitmap resource's index passes the end of its colour table";
        return FineCopyProblem(bitmap);
    }
    case 24:
    case 32:
        if (bitmap.pixels.size() != PixelCount(bitmap.width, bitmap.height))
            return "a bitmap resource needs one colour per pixel";
        if (!bitmap.fineIndices.empty())
            return "only a bitmap resource with a colour table has a finer copy";
        return nullptr;
    default:
        return "a bitmap resource has 1, 4, 8, 24 or 32 bits per pixel";
    }
}

const char* IconProblem(const IconResource& icon)
{
    if (icon.images.empty())
        return "an icon resource needs an image";
    for (const IconImage& image : icon.images) {
        if (image.width <= 0 || image.height <= 0)
            return "an icon image needs a width and a height";
        const std::size_t count = PixelCount(image.width, image.height);
        if (image.pixels.size() != count)
            return "an icon image needs one colour per pixel";
        // An empty mask is accepted and means that no pixel is masked; a partly filled one is
        // refused.
        if (!image.mask.empty() && image.mask.size() != count)
            return "an icon image's mask needs one entry per pixel";
    }
    return nullptr;
}

template <class Resource>
bool Register(std::map<WORD, Resource>& table, WORD id, Resource resource, const char* problem)
{
    // A fault in the data takes precedence over a taken id. A taken id keeps its first resource,
    // so replacing one means unregistering it first.
    if (problem == nullptr && table.count(id) != 0)
        problem = "the resource id is already taken";
    if (problem != nullptr) {
        ReportMisuse("RegisterResource", problem);
        return false;
    }
    table.emplace(id, std::move(resource));
    return true;
}

} // namespace

bool RegisterBitmapResource(WORD id, BitmapResource bitmap)
{
    // The check must finish before the bitmap is moved from. Its result points to a string
    // literal, so it stays valid after the move.
    const char* problem = BitmapProblem(bitmap);
    return Register(Resources().bitmaps, id, std::move(bitmap), problem);
}

bool RegisterIconResource(WORD id, IconResource icon)
{
    const char* problem = IconProblem(icon);
    return Register(Resources().icons, id, std::move(icon), problem);
}

bool UnregisterBitmapResource(WORD id)
{
    return Resources().bitmaps.erase(id) != 0;
}

bool UnregisterIconResource(WORD id)
{
    return Resources().icons.erase(id) != 0;
}

const BitmapResource* FindBitmapResource(WORD id)
{
    const auto found = Resources().bitmaps.find(id);
    // Map nodes do not move when others are added or erased, so the pointer holds until this id is
    // unregistered.
    return found != Resources().bitmaps.end() ? &found->second : nullptr;
}

const IconResource* FindIconResource(WORD id)
{
    const auto found = Resources().icons.find(id);
    return found != Resources().icons.end() ? &found->second : nullptr;
}

} // namespace tarnwick::gdi
