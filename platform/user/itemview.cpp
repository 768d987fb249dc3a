/*
 * Serves views made of rows: it picks the row a key moves to, works out scrolling, finds rows by
 * typed text and answers the messages such views share. OnSharedMessage passes the work to the
 * view's Handlers, or returns nullopt to leave the message to the view. Rows count from zero, and
 * -1 means none.
 */
#include "platform/user/itemview.h"

#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace tarnwick::user::itemview {
namespace {

char Folded(char ch)
{
    // tolower is undefined for negative values other than EOF, hence the cast.
    return char(std::tolower(static_cast<unsigned char>(ch)));
}

bool StartsWith(std::string_view label, std::string_view prefix)
{
    if (label.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Folded(label[i]) != Folded(prefix[i]))
            return false;
    return true;
}

LRESULT SetFont(HWND view, HFONT font, bool redraw, const Handlers& handlers)
{
    // Stored first, so that fontChanged finds the new font in the record.
    Find(view)->font = font;
    handlers.fontChanged(view, font, redraw);
    Notify(view, display::WindowChange::Font);
    if (redraw)
        InvalidateRect(view, nullptr, TRUE);
    return 0;
}

} // namespace

// Returns -1 for a key that moves nothing. Paging goes to the edge of the page first, then on by a
// page less one row: with top 10, five per page and current 12, VK_PRIOR gives 10 and from there
// 6, while VK_NEXT gives 14 and then 18, if there are that many rows.
int MoveTarget(const Page& page, UINT key)
{
    const int last = page.count - 1;
    const int current = page.current;
    const int perPage = std::max(1, page.perPage);
    const int bottom = std::min(last, page.top + perPage - 1);
    if (page.count <= 0)
        return -1;
    switch (key) {
    case VK_UP:
        return current < 0 ? 0 : std::max(0, current - 1);
    case VK_DOWN:
        return current < 0 ? 0 : std::min(last, current + 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return last;
    case VK_PRIOR:
        if (current < 0)
            return 0;
        if (current > page.top)
            return page.top;
        return std::max(0, current - (perPage - 1));
    case VK_NEXT:
        if (current < 0)
            return 0;
        if (current < bottom)
            return bottom;
        return std::min(last, current + perPage - 1);
    default:
        return -1;
    }
}

int RowsPerPage(int height, int rowHeight)
{
    return rowHeight > 0 ? std::max(1, height / rowHeight) : 1;
}

// Scrolls no further than needed: with top 0 and five per page, row 7 gives top 3.
int TopToShow(int top, int row, int perPage)
{
    if (row < top)
        return row;
    if (row >= top + perPage)
        return row - perPage + 1;
    return top;
}

// The last page stays full: ten rows, four per page, give a top of at most 6. Fewer rows than a
// page give 0.
int ClampTop(int top, int count, int perPage)
{
    return std::clamp(top, 0, std::max(0, count - perPage));
}

int TypeAhead::Find(char typed, DWORD time, int current, int count, const std::function<std::string_view(int)>& label)
{
    if (static_cast<unsigned char>(typed) < ' ' || typed == 0x7F || count <= 0)
        return -1;
    // The signed difference stays right when the tick count wraps round to zero.
    const bool fresh = typed_.empty() || std::int32_t(time - last_) >= std::int32_t(kTypingTimeout);
    // A blank starts nothing (Space selects), but may go on a prefix, as names hold blanks.
    if (fresh && typed == ' ')
        return -1;
    last_ = time;
    if (fresh)
        typed_.clear();
    typed_ += typed;
    // One character, or the same one again and again: the next row it starts, after the current.
    const bool repeated = std::all_of(typed_.begin(), typed_.end(), [&](char ch) { return Folded(ch) == Folded(typed); });
    const std::string_view prefix = repeated ? std::string_view(typed_).substr(0, 1) : std::string_view(typed_);
    // A repeated character starts after the current row to step through the matches; a longer
    // prefix starts on it, so that a row still matching is kept. For Ada, Bea, Ben with Ada
    // current, b finds Bea and a second b finds Ben, but b then e stays on Bea.
    const int start = std::clamp(repeated ? current + 1 : current, 0, count);
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        if (StartsWith(label(row), prefix))
            return row;
    }
    return -1;
}

std::optional<LRESULT> OnSharedMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam, const Handlers& handlers)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        return SetFont(view, reinterpret_cast<HFONT>(wParam), LOWORD(WPARAM(lParam)) != 0, handlers);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Find(view)->font);
    case WM_SIZE:
        handlers.clampScroll(view);
        handlers.changed(view);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(view, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        handlers.keyDown(view, UINT(wParam));
        return DefWindowProcA(view, message, wParam, lParam);
    case WM_CHAR:
        handlers.typed(view, char(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        handlers.buttonDown(view, wParam, PointOf(lParam), false);
        return 0;
    case WM_LBUTTONDBLCLK:
        handlers.buttonDown(view, wParam, PointOf(lParam), true);
        return 0;
    default:
        return std::nullopt;
    }
}

POINT PointOf(LPARAM lParam)
{
    // Read as signed, since a captured mouse may lie left of or above the window.
    return {short(LOWORD(WPARAM(lParam))), short(HIWORD(WPARAM(lParam)))};
}

LRESULT SendNotify(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = UINT_PTR(GetDlgCtrlID(control));
    header.code = code;
    const HWND parent = GetAncestor(control, GA_PARENT);
    if (parent == nullptr)
        return 0;
    // The send returns only after the parent has answered, so the header may live on the caller's
    // stack.
    return SendMessageA(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

} // namespace tarnwick::user::itemview
