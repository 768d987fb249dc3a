/*
 * Loads a picture resource by number and measures a picture handle whose kind, bitmap or icon, is
 * not known beforehand.
 */
#include "platform/user/control_procs.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "platform/gdi/stock.h"

namespace tarnwick::user {

HANDLE LoadResourceImage(HINSTANCE instance, int id, UINT type)
{
    // A resource number has 16 bits; without the check 0x10001 would be cut down to 1 and load
    // another picture.
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    const UINT flags = type == IMAGE_BITMAP ? LR_CREATEDIBSECTION : LR_DEFAULTCOLOR;
    return LoadImageA(instance, MAKEINTRESOURCEA(WORD(id)), type, 0, 0, flags);
}

bool ImageSize(HANDLE image, SIZE& size)
{
    BITMAP bitmap{};
    // GetObjectA fills a whole BITMAP just for a bitmap, so any other result sends the handle on
    // to be measured as an icon.
    if (GetObjectA(image, sizeof bitmap, &bitmap) == int(sizeof bitmap)) {
        size = {bitmap.bmWidth, bitmap.bmHeight};
        return true;
    }
    return gdi::GetIconSize(static_cast<HICON>(image), size);
}

} // namespace tarnwick::user
