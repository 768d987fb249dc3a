/*
 * Implements the static control: its window procedure, the picture it may show and the lookup by
 * which other code reads that picture. SetImage is the one place where the picture changes; it is
 * reached from WM_CREATE for a picture named in the window's title and from the STM_ messages for
 * one the program supplies. The control owns the first kind and frees it, while the second is held
 * as a bare handle. The picture's data is created on first use, so a plain text static may have
 * none.
 */
#include "platform/user/controls.h"

#include "platform/user/control_procs.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/owned.h"
#include "platform/gdi/stock.h"
#include "platform/user/dialog.h"
#include "platform/user/window_record.h"

#include <cstdlib>
#include <utility>

namespace tarnwick::user {
namespace {

struct StaticData : WindowData {
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
    gdi::OwnedObject ownImage; // loaded from the control's own resource name, so freed with it
};

// Creates the data on first need. The unchecked cast relies on `control` holding nothing but
// StaticData for a window that runs this procedure.
StaticData& DataOf(Window& window)
{
    if (window.control == nullptr)
        window.control = std::make_unique<StaticData>();
    return static_cast<StaticData&>(*window.control);
}

bool ShowsPicture(const Window& window)
{
    const DWORD type = window.style & SS_TYPEMASK;
    return type == SS_BITMAP || type == SS_ICON;
}

HANDLE SetImage(HWND handle, Window& window, UINT type, HANDLE image)
{
    StaticData& data = DataOf(window);
    // The old handle is saved before it is overwritten, because the set messages answer with it.
    const HANDLE previous = data.image;
    data.image = image;
    data.imageType = type;
    // A picture static takes the picture's size unless told to keep its own.
    SIZE size{};
    if (image != nullptr && (window.style & SS_REALSIZECONTROL) == 0 && ImageSize(image, size))
        SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle, nullptr, TRUE);
    Notify(handle, display::WindowChange::Content);
    return previous;
}

// A stock static is drawn by the display driver from its text, style, font and image; only a
// static that a program sub-classes to paint itself uses its surface.
LRESULT StaticWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A title such as "#101" names picture resource 101. Text after the '#' that is not a
        // number gives id 0, which LoadResourceImage refuses, leaving the control without a
        // picture.
        if (ShowsPicture(*window) && create->lpszName != nullptr && create->lpszName[0] == '#') {
            const UINT type = (window->style & SS_TYPEMASK) == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
            const int id = std::atoi(create->lpszName + 1);
            gdi::OwnedObject image(LoadResourceImage(create->hInstance, id, type));
            SetImage(handle, *window, type, image.Get());
            // Moving the owner does not change the handle that SetImage stored; it makes the
            // picture live as long as the control's data. Without it the local owner would free
            // the picture at the end of this block.
            DataOf(*window).ownImage = std::move(image);
            // The title was a resource name, so it must not remain as the control's text.
            window->text.clear();
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control is transparent to the mouse, and clicks go to the window
        // beneath it.
        return (window->style & SS_NOTIFY) != 0 ? HTCLIENT : HTTRANSPARENT;
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        Notify(handle, display::WindowChange::Font);
        // The low word of lParam is the sender's wish for an immediate redraw.
        if (LOWORD(WPARAM(lParam)) != 0)
            InvalidateRect(handle, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_SETTEXT: {
        // The default procedure handles the new text before the repaint is asked for, and its
        // result is passed on.
        const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(handle, nullptr, TRUE);
        return 0;
    case STM_SETIMAGE:
        DataOf(*window).ownImage.Reset();
        return reinterpret_cast<LRESULT>(SetImage(handle, *window, UINT(wParam), reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(DataOf(*window).image);
    case STM_SETICON:
        DataOf(*window).ownImage.Reset();
        return reinterpret_cast<LRESULT>(SetImage(handle, *window, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(DataOf(*window).image);
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

WNDPROC StaticProcedure()
{
    return StaticWindowProc;
}

HANDLE GetStaticImage(HWND control)
{
    Window* window = Find(control);
    if (window == nullptr || window->control == nullptr)
        return nullptr;
    // Any window may be passed in, so the type is checked here, unlike in DataOf; another
    // control's data gives null.
    auto* data = dynamic_cast<StaticData*>(window->control.get());
    return data != nullptr ? data->image : nullptr;
}

} // namespace tarnwick::user
