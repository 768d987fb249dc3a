/*
 * Frees a held handle by the route its kind needs, looking the kind up in the object table when
 * the handle is replaced or dropped.
 */
#include "platform/gdi/owned.h"

#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"

#include <utility>

namespace tarnwick::gdi {

HGDIOBJ OwnedObject::Release()
{
    return std::exchange(object_, nullptr);
}

void OwnedObject::Reset(HGDIOBJ object)
{
    const HGDIOBJ previous = std::exchange(object_, object);
    // Resetting to the handle already held must not free it.
    if (previous == nullptr || previous == object)
        return;
    const Object* found = FindObject(previous);
    if (found != nullptr && found->Kind() == ObjectKind::Icon)
        DestroyIcon(static_cast<HICON>(previous));
    else
        DeleteObject(previous);
}

} // namespace tarnwick::gdi
