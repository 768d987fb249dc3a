#pragma once

// The table of drawing objects. Every handle the drawing calls give out is checked against it,
// and every object is counted, so that a test can prove that nothing is left behind.

#include "platform/base/misuse.h"
#include "platform/base/windef.h"

#include <memory>

namespace tarnwick::gdi {

enum class ObjectKind { Font, Bitmap, Palette, Brush, Pen, Icon, DeviceContext };

class Object {
public:
    virtual ~Object() = default;
    virtual ObjectKind Kind() const = 0;

    // Device contexts that have this object selected. A selected object is never deleted, so a
    // device context can rely on what it holds.
    int selections = 0;
};

// Takes ownership and returns the new handle.
void* AddObject(std::unique_ptr<Object> object, bool stock = false);
Object* FindObject(const void* handle);
bool IsStockObject(const void* handle);
// Removes and destroys the object; false for an unknown handle or a stock object.
bool RemoveObject(const void* handle);

template <class T>
T* Find(const void* handle)
{
    Object* object = FindObject(handle);
    return object != nullptr && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
}

// A misuse of the drawing calls by their caller (a stale handle, an object of the wrong kind,
// deleting what is still selected) is reported on the standard error stream.
using tarnwick::ReportMisuse;

// Live objects that were created (stock objects do not count), of one kind or in all.
int LiveObjectCount();
int LiveObjectCount(ObjectKind kind);

} // namespace tarnwick::gdi
