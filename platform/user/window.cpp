/*
 * Keeps a record for each live window in one table keyed by handle, and builds creation,
 * destruction, long values and tree walks on it. Creation links the record into its parent's list
 * or the top-level list before the first message goes out, so a window procedure can already find
 * its own window. Destruction runs the other way: messages are sent while the record exists, and
 * the record goes last. A message handler may destroy windows, so code that goes on after a send
 * checks the handle or looks it up again before touching the record.
 */
#include "platform/user/window_record.h"

#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_data.h"
#include "platform/user/queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>

inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

namespace tarnwick::user {
namespace {

// The table owns the records through pointers, so a Window keeps its address while others are
// added. References and the cached pointer below hold until RemoveRecord erases that record.
struct WindowTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel; // creation order
    // Handles are never reused, so a stale one is simply not found.
    std::uintptr_t nextHandle = 0x10000;
    CreationHook creationHook;
    // The window found last: a list filled row by row is asked for thousands of times running.
    std::uintptr_t lastKey = 0;
    // Null while lastKey is 0, so a null handle that matches the empty cache is answered with
    // null.
    Window* last = nullptr;
};

WindowTable& Table()
{
    static WindowTable table;
    return table;
}

std::uintptr_t Key(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

// Appends depth first, a parent ahead of its own descendants: children A (holding C) and B come
// out as A, C, B.
void AddDescendants(HWND window, std::vector<HWND>& out)
{
    const Window* record = Find(window);
    if (record == nullptr)
        return;
    for (HWND child : record->children) {
        out.push_back(child);
        AddDescendants(child, out);
    }
}

} // namespace

// A handle that is not found leaves the cache as it was. The pointer returned is good only until
// the window is destroyed, so don't keep it across a message.
Window* Find(HWND window)
{
    WindowTable& table = Table();
    if (Key(window) == table.lastKey)
        return table.last;
    const auto found = table.windows.find(Key(window));
    if (found == table.windows.end())
        return nullptr;
    table.lastKey = Key(window);
    table.last = found->second.get();
    return table.last;
}

// Returns a copy, so callers can destroy windows while they loop over it. Handles in the copy may
// go stale on the way and must be looked up.
std::vector<HWND> TopLevelWindows()
{
    return Table().topLevel;
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> all;
    for (HWND top : Table().topLevel) {
        all.push_back(top);
        AddDescendants(top, all);
    }
    return all;
}

void SetCreationHook(CreationHook hook)
{
    Table().creationHook = std::move(hook);
}

void Notify(HWND window, display::WindowChange change)
{
    display::Driver().WindowChanged(window, change);
}

// The returned handle is null when the class or parent is unknown, when the procedure refuses
// creation, or when a handler destroys the window before creation ends.
HWND CreateWindowWith(const CREATESTRUCTA& create, const std::function<void(Window&)>& prepare)
{
    RegisterSystemClasses();
    WindowClass* windowClass = FindClass(create.lpszClass);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const DWORD style = DWORD(create.style);
    const bool child = (style & WS_CHILD) != 0;
    // A child needs a live parent. A top-level window may have no owner, but a handle given for
    // one must exist.
    if ((child && Find(create.hwndParent) == nullptr) || (!child && create.hwndParent != nullptr && Find(create.hwndParent) == nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    WindowTable& table = Table();
    auto record = std::make_unique<Window>();
    const HWND handle = reinterpret_cast<HWND>(table.nextHandle);
    // The number is used up even if creation fails later: the first window gets 0x10000, the next
    // 0x10002.
    table.nextHandle += 2;
    record->handle = handle;
    record->windowClass = windowClass;
    record->procedure = windowClass->procedure;
    record->style = style;
    record->exStyle = create.dwExStyle;
    record->instance = create.hInstance;
    // CW_USEDEFAULT becomes 0 for position and size alike. Negative positions are kept, negative
    // sizes become 0: x = 10 with cx = -5 gives left and right both 10.
    const int x = create.x == CW_USEDEFAULT ? 0 : create.x;
    const int y = create.y == CW_USEDEFAULT ? 0 : create.y;
    const int width = create.cx == CW_USEDEFAULT ? 0 : std::max(0, create.cx);
    const int height = create.cy == CW_USEDEFAULT ? 0 : std::max(0, create.cy);
    record->rect = {x, y, x + width, y + height};
    record->restoreRect = record->rect;
    if (child) {
        record->parent = create.hwndParent;
        // For a child window the menu argument carries the control id.
        record->id = int(reinterpret_cast<std::intptr_t>(create.hMenu));
    } else {
        // A top-level window is owned by the top-level window of the one it is given.
        record->owner = create.hwndParent != nullptr ? GetAncestor(create.hwndParent, GA_ROOT) : nullptr;
    }
    // Moving the unique_ptr into the table leaves the Window where it is, so this reference stays
    // good afterwards.
    Window& window = *record;
    table.windows[Key(handle)] = std::move(record);
    if (child)
        Find(window.parent)->children.push_back(handle);
    else
        table.topLevel.push_back(handle);

    // Runs before the hook and the first message, so both see what it sets.
    if (prepare)
        prepare(window);
    // A copy, as the hook may replace itself while it runs.
    if (const CreationHook hook = table.creationHook)
        hook(handle);

    // Handlers get a writable pointer to this copy, so the caller's structure stays unchanged.
    CREATESTRUCTA params = create;
    // A zero answer to WM_NCCREATE stops creation without sending WM_CREATE. Either refusal goes
    // through DestroyWindow, so the procedure still gets WM_DESTROY and WM_NCDESTROY and can
    // release what it had set up.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&params)) || SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&params)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A handler may have destroyed the window and still answered success; `window` would then
    // dangle. The same check follows the sends below.
    if (!IsWindow(handle))
        return nullptr;
    Notify(handle, display::WindowChange::Created);

    const SIZE client = ClientSize(window);
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.cx), WORD(client.cy)));
    if (!IsWindow(handle))
        return nullptr;
    // Coordinates are packed as 16-bit words, so a left edge of -5 travels as 0xFFFB and must be
    // read back as signed.
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(WORD(window.rect.left), WORD(window.rect.top)));
    if (!IsWindow(handle))
        return nullptr;
    if ((style & WS_VISIBLE) != 0) {
        // The bit is cleared first so that ShowWindow starts from a hidden window and makes the
        // change to visible itself.
        window.style &= ~WS_VISIBLE;
        ShowWindow(handle, SW_SHOWNOACTIVATE);
    }
    return IsWindow(handle) ? handle : nullptr;
}

void ResetWindowSystem()
{
    // An owned window may already have gone with its owner; DestroyWindow then finds nothing and
    // returns. The queue is emptied afterwards, which also drops messages posted during the
    // destruction.
    for (HWND window : TopLevelWindows())
        DestroyWindow(window);
    ResetQueue();
    ForgetFocusAndActivation();
    SetCreationHook(nullptr);
}

void RemoveRecord(HWND handle)
{
    WindowTable& table = Table();
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    if (window->parent != nullptr) {
        if (Window* parent = Find(window->parent))
            std::erase(parent->children, handle);
    } else {
        std::erase(table.topLevel, handle);
    }
    // Must happen before the erase, or Find would return a freed record for this handle. The
    // look-up at the top caches this very window, and for a top-level one nothing replaces it
    // before this point.
    if (table.lastKey == Key(handle)) {
        table.lastKey = 0;
        table.last = nullptr;
    }
    table.windows.erase(Key(handle));
}

} // namespace tarnwick::user

using tarnwick::user::Find;
using tarnwick::user::Window;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = LONG(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    return tarnwick::user::CreateWindowWith(create, nullptr);
}

// Takes down owned windows, then hides the window and moves focus and activation away, and only
// then sends the destroy messages.
BOOL DestroyWindow(HWND handle)
{
    using namespace tarnwick::user;
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A handler that destroys its own window again during WM_DESTROY ends here instead of
    // recursing.
    if (window->destroying)
        return TRUE;
    window->destroying = true;

    // Owned windows go first, as they cannot outlive their owner.
    for (HWND other : TopLevelWindows())
        if (Window* owned = Find(other); owned != nullptr && owned->owner == handle)
            DestroyWindow(other);

    if (IsWindowVisible(handle))
        ShowWindow(handle, SW_HIDE);
    if (HWND focus = GetFocus(); focus == handle || IsChild(handle, focus))
        SetFocus(nullptr);
    if (GetActiveWindow() == handle) {
        Window* self = Find(handle);
        SetActiveWindow(self != nullptr && self->owner != nullptr ? self->owner : nullptr);
    }

    // Children still exist during WM_DESTROY, so the handler can read its controls; by
    // WM_NCDESTROY they are gone.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    if (Window* self = Find(handle)) {
        // Copied because each child's RemoveRecord erases it from the parent's list.
        const std::vector<HWND> children = self->children;
        for (HWND child : children)
            DestroyWindow(child);
    }
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    // Sent before the record is removed, so the display driver can still look the window up.
    Notify(handle, tarnwick::display::WindowChange::Destroyed);
    RemoveRecord(handle);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return Find(window) != nullptr ? TRUE : FALSE;
}

// A result of 0 may be a stored value or a failure, and success does not clear the last error.
LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return LONG_PTR(window->style);
    case GWL_EXSTYLE: return LONG_PTR(window->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID: return window->id;
    case GWLP_USERDATA: return window->userData;
    default:
        // The named indices are negative; those from 0 up belong to dialogs.
        if (window->dialog != nullptr && index >= 0)
            return tarnwick::user::GetDialogLong(*window, index);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    using tarnwick::display::WindowChange;
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_STYLE:
        previous = LONG_PTR(window->style);
        window->style = DWORD(value);
        tarnwick::user::Notify(handle, WindowChange::Style);
        return previous;
    case GWL_EXSTYLE:
        previous = LONG_PTR(window->exStyle);
        window->exStyle = DWORD(value);
        tarnwick::user::Notify(handle, WindowChange::Style);
        return previous;
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one stays, without setting the last error.
        if (value == 0)
            return 0;
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_ID:
        previous = window->id;
        window->id = int(value);
        return previous;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
    default:
        if (window->dialog != nullptr && index >= 0)
            return tarnwick::user::SetDialogLong(*window, index, value);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

HWND GetParent(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    // As in Windows, a top-level window's "parent" is its owner.
    return window->parent != nullptr ? window->parent : window->owner;
}

// Follows parents, never owners, so an owned top-level window is its own root. The walk needs no
// null check because children are destroyed before their parent.
HWND GetAncestor(HWND handle, UINT flags)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    if (flags == GA_PARENT)
        return window->parent;
    while (window->parent != nullptr)
        window = Find(window->parent);
    return window->handle;
}

HWND GetTopWindow(HWND parent)
{
    if (parent == nullptr) {
        const auto top = tarnwick::user::TopLevelWindows();
        return top.empty() ? nullptr : top.back();
    }
    Window* window = Find(parent);
    if (window == nullptr || window->children.empty())
        return nullptr;
    return window->children.front();
}

HWND GetWindow(HWND handle, UINT relation)
{
    Window* window = Find(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    if (window->parent == nullptr)
        return nullptr; // FIXME: z-order among top-level windows is not modelled
    const auto& siblings = Find(window->parent)->children;
    // The search always succeeds, as a child stays in its parent's list for as long as its record
    // exists. With siblings A, B, C, the next after B is C, and the one before A is null.
    const auto at = std::find(siblings.begin(), siblings.end(), handle);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 != siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV: return at != siblings.begin() ? *(at - 1) : nullptr;
    default: return nullptr;
    }
}

// Counts descendants at any depth, but not the window itself. A null parent never matches, as the
// loop stops at a top-level window.
BOOL IsChild(HWND parent, HWND handle)
{
    Window* window = Find(handle);
    while (window != nullptr && window->parent != nullptr) {
        if (window->parent == parent)
            return TRUE;
        window = Find(window->parent);
    }
    return FALSE;
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = Find(handle);
    return window != nullptr && window->parent != nullptr ? window->id : 0;
}

// Searches direct children only; with duplicate ids the first in the list wins.
HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = Find(dialog);
    if (window == nullptr)
        return nullptr;
    for (HWND child : window->children)
        if (Find(child)->id == id)
            return child;
    return nullptr;
}
