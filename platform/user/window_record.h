#pragma once

// The window model's records. Everything the program can observe of a window lives here;
// display drivers read it to mirror it and never change it.

#include "platform/display/driver.h"
#include "platform/gdi/surface.h"
#include "platform/user/window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
};

// State that a control class or the dialog manager keeps for one window.
class WindowData {
public:
    virtual ~WindowData() = default;
};

struct DialogData;

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;                  // control id of a child
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;       // null for a top-level window
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // z-order, top first
    RECT rect{};                 // parent's client coordinates; screen coordinates for a top-level window
    RECT restoreRect{};          // where a minimised or maximised window goes back to
    unsigned placements = 0;     // calls that gave the window a place, whether or not it moved
    std::string text;
    HFONT font = nullptr;        // as controls and dialogs keep it; plain windows keep none
    LONG_PTR userData = 0;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;

    bool needsPaint = false;
    bool needsErase = false;
    RECT updateRect{};           // client coordinates

    // The pixels the window paints itself into, at its client size; made when first drawn.
    std::unique_ptr<gdi::Surface> surface;

    bool destroying = false;
    std::unique_ptr<DialogData> dialog;
    std::unique_ptr<WindowData> control;
};

// The live record of a handle, or null for a handle that is not (or no longer) a window.
Window* Find(HWND window);
// Every live window, top-level ones first in creation order, each followed by its descendants.
std::vector<HWND> AllWindows();
std::vector<HWND> TopLevelWindows();

// The frame around the client area, by style: left, top, right and bottom thickness.
RECT FrameInsets(const Window& window);
// Client size in pixels (zero while minimised).
SIZE ClientSize(const Window& window);
// Screen position of the client area's origin.
POINT ClientOrigin(const Window& window);

// The smallest size the window may be given, frame included: its answer to WM_GETMINMAXINFO
// for a resizable window, none (0, 0) for any other.
SIZE MinTrackSize(HWND window);

// Sends WM_SIZE with the window's client size.
void SendSizeMessage(HWND window, WPARAM type);

// A registered class by name or MAKEINTATOM; null when there is none.
WindowClass* FindClass(LPCSTR name);
// Registers the dialog class and the stock controls' classes, once.
void RegisterSystemClasses();

// Creates a window; `prepare` runs on the new record before the first message, so that a
// dialog's or a framework's state is in place when WM_NCCREATE arrives.
HWND CreateWindowWith(const CREATESTRUCTA& create, const std::function<void(Window&)>& prepare);

// Runs with each new window's handle before its first message (the framework attaches its
// objects here). One hook at a time; null removes it.
using CreationHook = std::function<void(HWND)>;
void SetCreationHook(CreationHook hook);

void Notify(HWND window, display::WindowChange change);

// Forgets the focus and the active window (after every window has gone).
void ForgetFocusAndActivation();

// Destroys every window and empties the queue: a clean slate between tests.
void ResetWindowSystem();

} // namespace tarnwick::user
