#include "platform/user/window.h"

#include "platform/display/driver.h"

#include <cstdint>

namespace {

HCURSOR currentCursor = nullptr;

// The system's cursors are shared and never destroyed: a handle is its resource id.
HCURSOR SystemCursor(LPCSTR id)
{
    return reinterpret_cast<HCURSOR>(const_cast<LPSTR>(id));
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance != nullptr || (name != IDC_ARROW && name != IDC_WAIT))
        return nullptr;
    return SystemCursor(name);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    using tarnwick::display::CursorKind;
    const HCURSOR previous = currentCursor;
    currentCursor = cursor;
    // Shown every time, even unchanged, so that a screen that lost it gets it back.
    tarnwick::display::Driver().SetCursor(cursor == SystemCursor(IDC_WAIT) ? CursorKind::Wait : CursorKind::Arrow);
    return previous;
}

HCURSOR GetCursor()
{
    return currentCursor;
}
