/*
 * Keeps where windows are and how they show: rectangles, frames, sibling order, and the visible,
 * minimised, maximised and disabled styles. A top-level window's rectangle is in screen
 * coordinates, a child's in its parent's client coordinates; FrameInsets and ClientOrigin give
 * what is needed to convert. SetWindowPos and ShowWindow update the window record before the
 * display and WM_SIZE report the change. Handlers of the messages sent on the way may destroy the
 * window, which is why records are looked up again between steps.
 */
#include "platform/user/window_record.h"

#include "platform/kernel/lasterror.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;
using tarnwick::user::Window;

namespace tarnwick::user {
namespace {

constexpr int kCaptionHeight = 19;
constexpr int kFrameThickness = 4;
constexpr int kDialogFrameThickness = 3;
constexpr int kBorderThickness = 1;
constexpr int kEdgeThickness = 2;

} // namespace

RECT FrameInsets(const Window& window)
{
    int side = 0;
    int caption = 0;
    const DWORD style = window.style;
    // A top-level window gets one border, the first kind that matches, while a child adds its
    // border and client edge together: 1 + 2 = 3 on each side with both.
    if ((style & WS_CHILD) == 0) {
        if ((style & WS_THICKFRAME) != 0)
            side = kFrameThickness;
        else if ((style & WS_DLGFRAME) != 0 || (window.exStyle & WS_EX_DLGMODALFRAME) != 0)
            side = kDialogFrameThickness;
        else if ((style & WS_BORDER) != 0)
            side = kBorderThickness;
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set. With
        // WS_THICKFRAME as well, the top inset is 4 + 19 = 23 and the others are 4.
        if ((style & WS_CAPTION) == WS_CAPTION)
            caption = kCaptionHeight;
    } else {
        if ((style & WS_BORDER) != 0)
            side += kBorderThickness;
        if ((window.exStyle & WS_EX_CLIENTEDGE) != 0)
            side += kEdgeThickness;
    }
    return {side, side + caption, side, side};
}

SIZE ClientSize(const Window& window)
{
    // Minimising leaves the stored rectangle as it was, so the empty client area has to come from
    // the style.
    if ((window.style & WS_MINIMIZE) != 0)
        return {0, 0};
    const RECT insets = FrameInsets(window);
    // A 200 by 100 window with a caption and a thick frame leaves 200 - 4 - 4 = 192 by 100 - 23 -
    // 4 = 73. A window smaller than its frame gives 0, not a negative size.
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    return {std::max<LONG>(0, width), std::max<LONG>(0, height)};
}

POINT ClientOrigin(const Window& window)
{
    const RECT insets = FrameInsets(window);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (window.parent != nullptr) {
        // Adds up the chain of parents. A borderless child at (10, 20), in a parent whose client
        // area starts at (104, 123) on the screen, begins at (114, 143). The parent's handle must
        // still resolve through Find.
        const POINT parentOrigin = ClientOrigin(*Find(window.parent));
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

void SendSizeMessage(HWND handle, WPARAM type)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    // The size comes from the rectangle and styles of the moment, so callers must store the new
    // ones before calling.
    const SIZE client = ClientSize(*window);
    SendMessageA(handle, WM_SIZE, type, MAKELPARAM(WORD(client.cx), WORD(client.cy)));
}

} // namespace tarnwick::user

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = Find(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = window->rect;
    if (window->parent != nullptr) {
        const POINT origin = tarnwick::user::ClientOrigin(*Find(window->parent));
        OffsetRect(rect, origin.x, origin.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = Find(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    const SIZE client = tarnwick::user::ClientSize(*window);
    *rect = {0, 0, client.cx, client.cy};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // A null window stands for the screen, whose origin stays (0, 0).
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from != nullptr) {
        Window* window = Find(from);
        if (window == nullptr)
            return 0;
        fromOrigin = tarnwick::user::ClientOrigin(*window);
    }
    if (to != nullptr) {
        Window* window = Find(to);
        if (window == nullptr)
            return 0;
        toOrigin = tarnwick::user::ClientOrigin(*window);
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A zero offset also returns 0. Clearing the last error keeps an older one from being read as
    // a failure of this call.
    SetLastError(ERROR_SUCCESS);
    return int(MAKELONG(WORD(dx), WORD(dy)));
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    // Checked here because MapWindowPoints takes a null window as the screen, and its 0 does not
    // tell a failure from a zero offset.
    if (!IsWindow(window))
        return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!IsWindow(window))
        return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;

    RECT rect = window->rect;
    // Shifts all four edges, so a move alone keeps the size.
    if ((flags & SWP_NOMOVE) == 0)
        OffsetRect(&rect, x - rect.left, y - rect.top);
    if ((flags & SWP_NOSIZE) == 0) {
        const SIZE least = tarnwick::user::MinTrackSize(handle);
        // MinTrackSize sends a message whose handler may destroy the window, so the pointer is
        // fetched again.
        window = Find(handle);
        if (window == nullptr)
            return FALSE;
        // Windows takes a negative size as none.
        rect.right = rect.left + std::max({0, width, int(least.cx)});
        rect.bottom = rect.top + std::max({0, height, int(least.cy)});
    }
    // Counts the request, even when the position turns out to be the same.
    if ((flags & SWP_NOMOVE) == 0)
        ++window->placements;
    const bool moved = rect.left != window->rect.left || rect.top != window->rect.top;
    const bool sized = rect.right - rect.left != window->rect.right - window->rect.left
        || rect.bottom - rect.top != window->rect.bottom - window->rect.top;
    window->rect = rect;

    if ((flags & SWP_NOZORDER) == 0 && window->parent != nullptr) {
        auto& siblings = Find(window->parent)->children;
        // The window leaves the list before its new place is looked up, so it never stands there
        // twice: moving C after A in A, B, C goes through A, B to A, C, B. The front of the list
        // is the top of the z-order.
        std::erase(siblings, handle);
        if (insertAfter == HWND_TOP)
            siblings.insert(siblings.begin(), handle);
        else if (insertAfter == HWND_BOTTOM)
            siblings.push_back(handle);
        else {
            // An `insertAfter` that is not among the siblings puts the window last.
            const auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
            siblings.insert(after == siblings.end() ? after : after + 1, handle);
        }
    }

    if (moved || sized)
        Notify(handle, WindowChange::Moved);
    if (moved) {
        const RECT insets = tarnwick::user::FrameInsets(*window);
        // WM_MOVE carries the corner of the client area, not of the window, hence the insets.
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(WORD(rect.left + insets.left), WORD(rect.top + insets.top)));
    }
    // The WM_MOVE handler may have destroyed the window.
    if (sized && IsWindow(handle)) {
        if ((flags & SWP_NOREDRAW) == 0)
            InvalidateRect(handle, nullptr, TRUE);
        tarnwick::user::SendSizeMessage(handle, IsZoomed(handle) ? SIZE_MAXIMIZED : SIZE_RESTORED);
    }
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(handle, SW_SHOWNA);
    else if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(handle, SW_HIDE);
    return TRUE;
}

namespace tarnwick::user {

SIZE MinTrackSize(HWND handle)
{
    const Window* window = Find(handle);
    if (window == nullptr || window->parent != nullptr || (window->style & WS_THICKFRAME) == 0)
        return {0, 0};
    // Starts zeroed, so a window that leaves the structure alone sets no minimum.
    MINMAXINFO info{};
    SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return {std::max(LONG(0), info.ptMinTrackSize.x), std::max(LONG(0), info.ptMinTrackSize.y)};
}

} // namespace tarnwick::user

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER is needed: the null `insertAfter` equals HWND_TOP and would otherwise raise a
    // child above its siblings.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

UINT GetWindowPlacementCount(HWND handle)
{
    const Window* window = Find(handle);
    return window != nullptr ? window->placements : 0;
}

namespace {

struct DeferredMove {
    HWND window;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
};

struct DeferTable {
    // Keyed by the number handed out as the HDWP. It is not a pointer, so a finished batch is
    // simply not found.
    std::unordered_map<std::uintptr_t, std::vector<DeferredMove>> batches;
    std::uintptr_t next = 0x20000;
};

DeferTable& Batches()
{
    static DeferTable table;
    return table;
}

} // namespace

HDWP BeginDeferWindowPos(int expectedCount)
{
    if (expectedCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DeferTable& table = Batches();
    const std::uintptr_t key = table.next;
    table.next += 2;
    // The count only reserves room; a batch can take more entries.
    table.batches[key].reserve(std::size_t(expectedCount));
    return reinterpret_cast<HDWP>(key);
}

HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    DeferTable& table = Batches();
    const auto found = table.batches.find(reinterpret_cast<std::uintptr_t>(batch));
    if (found == table.batches.end())
        return nullptr;
    if (!IsWindow(window)) {
        // As in Windows, a bad entry abandons the whole batch.
        table.batches.erase(found);
        return nullptr;
    }
    found->second.push_back({window, insertAfter, x, y, width, height, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch)
{
    DeferTable& table = Batches();
    const auto found = table.batches.find(reinterpret_cast<std::uintptr_t>(batch));
    if (found == table.batches.end())
        return FALSE;
    // Taken out of the table before any window moves, as handlers run by SetWindowPos may begin or
    // end batches of their own. An entry whose window has gone since is passed over, and the
    // result is still TRUE.
    const std::vector<DeferredMove> moves = std::move(found->second);
    table.batches.erase(found);

    auto& driver = tarnwick::display::Driver();
    driver.BeginBatch();
    for (const auto& move : moves)
        SetWindowPos(move.window, move.insertAfter, move.x, move.y, move.width, move.height, move.flags);
    driver.EndBatch();
    return TRUE;
}

BOOL ShowWindow(HWND handle, int command)
{
    using tarnwick::user::SendSizeMessage;
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    const BOOL wasVisible = (window->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    const bool topLevel = window->parent == nullptr;

    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
        // WM_SHOWWINDOW goes out while the style still says visible, and its handler may destroy
        // the window.
        window = Find(handle);
        if (window == nullptr)
            return wasVisible;
        window->style &= ~WS_VISIBLE;
        // The focus leaves when the window or anything inside it has it. WS_VISIBLE is already
        // cleared, so the kill-focus handler finds the window hidden.
        if (HWND focus = GetFocus(); focus == handle || IsChild(handle, focus))
            SetFocus(nullptr);
        Notify(handle, WindowChange::Shown);
        return wasVisible;
    }

    if (!wasVisible) {
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
        window = Find(handle);
        if (window == nullptr)
            return FALSE;
        window->style |= WS_VISIBLE;
        InvalidateRect(handle, nullptr, TRUE);
        Notify(handle, WindowChange::Shown);
    }

    const bool minimise = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    const bool maximise = command == SW_SHOWMAXIMIZED;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    if (topLevel && minimise && (window->style & WS_MINIMIZE) == 0) {
        // Only a normal rectangle is saved. Minimising a maximised window keeps the one saved
        // earlier, or the work area would pass for the normal position.
        if ((window->style & WS_MAXIMIZE) == 0)
            window->restoreRect = window->rect;
        // Set before SendSizeMessage, so that ClientSize gives 0 by 0. WS_MAXIMIZE stays as it
        // was, and GetWindowPlacement reports the pair as WPF_RESTORETOMAXIMIZED.
        window->style |= WS_MINIMIZE;
        Notify(handle, WindowChange::Shown);
        SendSizeMessage(handle, SIZE_MINIMIZED);
    } else if (topLevel && maximise && (window->style & WS_MAXIMIZE) == 0) {
        if ((window->style & WS_MINIMIZE) == 0)
            window->restoreRect = window->rect;
        window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        const RECT work = tarnwick::display::Driver().WorkArea();
        window->rect = work;
        Notify(handle, WindowChange::Shown);
        Notify(handle, WindowChange::Moved);
        InvalidateRect(handle, nullptr, TRUE);
        SendSizeMessage(handle, SIZE_MAXIMIZED);
    } else if (topLevel && restore && (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) {
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        window->rect = window->restoreRect;
        Notify(handle, WindowChange::Shown);
        Notify(handle, WindowChange::Moved);
        InvalidateRect(handle, nullptr, TRUE);
        SendSizeMessage(handle, SIZE_RESTORED);
    }

    // SW_SHOWMINIMIZED is not excluded and does activate the window, while SW_MINIMIZE does not.
    const bool activate = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE
        && command != SW_MINIMIZE;
    if (topLevel && activate && IsWindow(handle))
        SetActiveWindow(handle);
    return wasVisible;
}

BOOL IsWindowVisible(HWND handle)
{
    // WS_VISIBLE must be set on the window and on every ancestor; a shown child of a hidden parent
    // gives FALSE.
    for (Window* window = Find(handle); window != nullptr; window = Find(window->parent)) {
        if ((window->style & WS_VISIBLE) == 0)
            return FALSE;
        if (window->parent == nullptr)
            return TRUE;
    }
    return FALSE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    const Window* window = Find(handle);
    if (window == nullptr || placement == nullptr)
        return FALSE;
    const bool minimised = (window->style & WS_MINIMIZE) != 0;
    const bool maximised = (window->style & WS_MAXIMIZE) != 0;
    *placement = {};
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->showCmd = minimised ? SW_SHOWMINIMIZED : (maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    placement->flags = minimised && maximised ? WPF_RESTORETOMAXIMIZED : 0;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // While maximised, `rect` holds the work area, so the normal position comes from what
    // ShowWindow saved.
    placement->rcNormalPosition = minimised || maximised ? window->restoreRect : window->rect;
    return TRUE;
}

BOOL IsIconic(HWND handle)
{
    Window* window = Find(handle);
    return window != nullptr && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle)
{
    Window* window = Find(handle);
    return window != nullptr && (window->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    const BOOL wasDisabled = (window->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    // Already in the wanted state, so nobody is told. The result is whether the window was
    // disabled before, not whether the call succeeded.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        // WS_DISABLED is set by now, so the kill-focus handler finds the window disabled, before
        // WM_ENABLE arrives.
        if (GetFocus() == handle)
            SetFocus(nullptr);
    }
    Notify(handle, WindowChange::Enabled);
    SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = Find(handle);
    // Reads the window's own style only; a disabled parent does not count.
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect)
{
    // Null, zero width or height, and reversed edges all count as empty.
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL UnionRect(LPRECT result, const RECT* first, const RECT* second)
{
    if (result == nullptr || first == nullptr || second == nullptr)
        return FALSE;
    // An empty rectangle adds nothing, wherever it lies: (0, 0, 10, 10) with (5, 5, 5, 20) gives
    // the first unchanged, where plain minimums and maximums would stretch the bottom to 20.
    const bool firstEmpty = IsRectEmpty(first);
    const bool secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty) {
        SetRectEmpty(result);
        return FALSE;
    }
    if (firstEmpty) {
        *result = *second;
        return TRUE;
    }
    if (secondEmpty) {
        *result = *first;
        return TRUE;
    }
    *result = {std::min(first->left, second->left), std::min(first->top, second->top),
               std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // The left and top edges belong to the rectangle, the right and bottom do not: 0 to 10 covers
    // 0 to 9, so adjoining rectangles share no point.
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top
            && point.y < rect->bottom
        ? TRUE
        : FALSE;
}
