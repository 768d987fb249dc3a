#pragma once

// What the report list and the tree share as views of rows: making and finding their data, the
// messages both answer alike, where a navigation key moves the current row, finding a row by
// typed characters, keeping a row in view, and telling the parent. The combo box's list uses the
// data, the moves and the typing. Private to the window model.

#include "platform/user/messages.h"
#include "platform/user/window_record.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::user::itemview {

// The data a view keeps for its window, or null for a window whose class procedure is not
// `procedure` or that has no data yet.
template <class Data>
Data* DataOf(HWND view, WNDPROC procedure)
{
    Window* window = Find(view);
    if (window == nullptr || window->windowClass->procedure != procedure || window->control == nullptr)
        return nullptr;
    return static_cast<Data*>(window->control.get());
}

// DataOf for the view's window procedure, which makes the data as the window is created
// (WM_NCCREATE). Null for a window that has none, whose messages go to DefWindowProcA.
template <class Data>
Data* DataFor(HWND view, UINT message, WNDPROC procedure)
{
    Window* window = Find(view);
    if (window == nullptr)
        return nullptr;
    if (message == WM_NCCREATE && window->control == nullptr)
        window->control = std::make_unique<Data>();
    return DataOf<Data>(view, procedure);
}

// A view's own part in the messages that every view of rows answers alike.
struct Handlers {
    // The window's font was stored; the display hears of it after this.
    void (*fontChanged)(HWND view, HFONT font, bool redraw);
    // Keeps the first row shown, and any sideways scroll, within what there is to show.
    void (*clampScroll)(HWND view);
    // Tells the display that rows or scrolling changed.
    void (*changed)(HWND view);
    void (*keyDown)(HWND view, UINT key);
    void (*typed)(HWND view, char typed);
    // A left-button press; `keys` are the MK_ flags of the message.
    void (*buttonDown)(HWND view, WPARAM keys, POINT point, bool doubleClick);
};

// Answers a message that every view of rows answers alike (its dialog code, font, size, focus,
// keys, typed characters and left-button presses) through the view's `handlers`; nothing for
// any other message, which is the view's own.
std::optional<LRESULT> OnSharedMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam, const Handlers& handlers);

// A mouse message's point, in client coordinates.
POINT PointOf(LPARAM lParam);

// The rows a key moves among: how many, the current one (-1 for none) and the page shown.
struct Page {
    int count = 0;
    int current = -1;
    int top = 0;     // the first row shown
    int perPage = 1; // rows that fit, at least 1
};

// Where an up, down, home, end or page key moves the current row, or -1 for any other key.
// With no current row every one of them starts at the first row. Page Down first goes to the last
// row of the page, then a page further; Page Up likewise upwards.
int MoveTarget(const Page& page, UINT key);

// Rows of `rowHeight` that fit in `height`, at least 1.
int RowsPerPage(int height, int rowHeight);
// The first row to show so that `row` is in view, scrolling as little as it can.
int TopToShow(int top, int row, int perPage);
// The first row shown, kept within what there is to show.
int ClampTop(int top, int count, int perPage);

// Finding a row by typing, as Windows does: characters typed less than kTypingTimeout apart
// make one prefix, looked for from the current row on; the same character typed again and again
// goes from row to row among those it starts, round past the end. Letter case does not count.
inline constexpr DWORD kTypingTimeout = 1000; // milliseconds

class TypeAhead {
public:
    // The row to go to after `typed` at `time` (GetTickCount), or -1 when no row matches.
    int Find(char typed, DWORD time, int current, int count, const std::function<std::string_view(int)>& label);

private:
    std::string typed_;
    DWORD last_ = 0;
};

// Sends WM_NOTIFY to the control's parent with the header filled in; the parent's answer, or 0
// when the control has no parent.
LRESULT SendNotify(HWND control, NMHDR& header, UINT code);

} // namespace tarnwick::user::itemview
