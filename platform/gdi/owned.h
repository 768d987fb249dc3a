#pragma once

// One drawing object owned by whoever holds this: freed when the holder goes or takes another,
// an icon with DestroyIcon, any other object with DeleteObject.

#include "platform/base/windef.h"

namespace tarnwick::gdi {

class OwnedObject {
public:
    OwnedObject() = default;
    explicit OwnedObject(HGDIOBJ object)
        : object_(object)
    {
    }
    ~OwnedObject() { Reset(); }
    OwnedObject(OwnedObject&& other) noexcept
        : object_(other.Release())
    {
    }
    OwnedObject& operator=(OwnedObject&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;

    template <class Handle = HGDIOBJ>
    Handle Get() const
    {
        return static_cast<Handle>(object_);
    }
    // Gives the object up without freeing it.
    HGDIOBJ Release();
    // Frees the object held, if any, and holds `object` instead.
    void Reset(HGDIOBJ object = nullptr);

private:
    HGDIOBJ object_ = nullptr;
};

} // namespace tarnwick::gdi
