#include "platform/user/listview_data.h"

#include "platform/user/keyboard.h"
#include "platform/user/queue.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::user::listview {
namespace {

struct KeyState {
    bool shift = false;
    bool control = false;
};

KeyState HeldKeys()
{
    const unsigned held = HeldModifiers();
    return {(held & input::kShift) != 0, (held & input::kControl) != 0};
}

bool IsSelected(const ListViewData& data, int row)
{
    return (data.rows[std::size_t(row)].state & LVIS_SELECTED) != 0;
}

// Makes `row` the focused row as a key or a click does. Shift selects the range from the
// selection mark, Control keeps the other rows' selection (and alone moves only the focus),
// and a plain move selects the row alone and makes it the mark.
void MoveTo(HWND list, ListViewData& data, int row, KeyState keys)
{
    const bool single = IsSingleSelection(list);
    if (keys.shift && !single) {
        if (data.anchor < 0)
            data.anchor = data.focus >= 0 ? data.focus : row;
        SelectRange(data, data.anchor, row, keys.control);
    } else if (!keys.control || single) {
        SelectOnly(data, row);
        data.anchor = row;
    }
    data.focus = row;
    EnsureVisible(list, row);
    Changed(list);
}

// Where a navigation key moves the focus, or -1 for any other key. Page Down first goes to the
// last row of the page, then a page further; Page Up likewise upwards.
int TargetOf(HWND list, const ListViewData& data, UINT key)
{
    const int last = int(data.rows.size()) - 1;
    const int focus = data.focus;
    const int perPage = std::max(1, CountPerPage(ViewOf(list, data)));
    const int top = data.topRow;
    const int bottom = std::min(last, top + perPage - 1);
    switch (key) {
    case VK_UP:
        return focus < 0 ? 0 : std::max(0, focus - 1);
    case VK_DOWN:
        return focus < 0 ? 0 : std::min(last, focus + 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return last;
    case VK_PRIOR:
        if (focus < 0 || focus > top)
            return top;
        return std::max(0, focus - (perPage - 1));
    case VK_NEXT:
        if (focus < bottom)
            return bottom;
        return std::min(last, focus + perPage - 1);
    default:
        return -1;
    }
}

// Space selects the focused row; with Control it turns the row's selection over.
void OnSpace(HWND list, ListViewData& data, KeyState keys)
{
    if (data.focus < 0)
        return;
    if (keys.control && !IsSingleSelection(list)) {
        SetRowSelected(data, data.focus, !IsSelected(data, data.focus));
        data.anchor = data.focus;
        Changed(list);
        return;
    }
    MoveTo(list, data, data.focus, {keys.shift, false});
}

void NotifyColumnClick(HWND list, int column)
{
    if (column < 0 || (GetWindowLongPtrA(list, GWL_STYLE) & LVS_NOSORTHEADER) != 0)
        return;
    NMLISTVIEW info{};
    info.iItem = -1;
    info.iSubItem = column;
    SendNotify(list, info.hdr, LVN_COLUMNCLICK);
}

void ClickRow(HWND list, ListViewData& data, int row, KeyState keys)
{
    if (keys.control && !keys.shift && !IsSingleSelection(list)) {
        SetRowSelected(data, row, !IsSelected(data, row));
        data.anchor = row;
        data.focus = row;
        EnsureVisible(list, row);
        Changed(list);
        return;
    }
    MoveTo(list, data, row, keys);
}

char Folded(char ch)
{
    return char(std::tolower(static_cast<unsigned char>(ch)));
}

} // namespace

void OnKeyDown(HWND list, UINT key)
{
    ListViewData* data = DataOf(list);
    if (data->rows.empty())
        return;
    const KeyState keys = HeldKeys();
    if (key == VK_SPACE) {
        OnSpace(list, *data, keys);
        return;
    }
    const int target = TargetOf(list, *data, key);
    if (target >= 0)
        MoveTo(list, *data, target, keys);
}

// A typed character moves to the next row whose label starts with it, going round past the end.
// FIXME: Windows also finds rows by several characters typed quickly one after another; that
// needs a timer the model does not have.
void OnChar(HWND list, char typed)
{
    ListViewData* data = DataOf(list);
    const int count = int(data->rows.size());
    if (static_cast<unsigned char>(typed) <= ' ' || typed == 0x7F || count == 0)
        return;
    for (int step = 1; step <= count; ++step) {
        const int row = (std::max(data->focus, -1) + step) % count;
        const std::string_view label = data->rows[std::size_t(row)].cells.Text(0);
        if (!label.empty() && Folded(label.front()) == Folded(typed)) {
            MoveTo(list, *data, row, {});
            return;
        }
    }
}

void OnButtonDown(HWND list, WPARAM keys, POINT point, bool doubleClick)
{
    ListViewData* data = DataOf(list);
    data->clickEditRow = -1;
    if (const Hit header = HitTest(list, *data, point); header.area == HitArea::Header) {
        // A header click only tells the parent: the list has no sorting of its own.
        NotifyColumnClick(list, header.column);
        return;
    }
    const bool hadFocus = GetFocus() == list;
    // Taking the focus ends an open edit, accepting it, before the click is looked at.
    if (!hadFocus) {
        SetFocus(list);
        data = DataOf(list);
        if (data == nullptr)
            return;
    }
    const Hit hit = HitTest(list, *data, point);
    const KeyState held{(keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0};
    if (hit.area != HitArea::Cell) {
        if (!held.shift && !held.control && data->selectedCount > 0) {
            DeselectAll(*data);
            Changed(list);
        }
        return;
    }
    const bool wasCurrent = hit.row == data->focus && IsSelected(*data, hit.row);
    ClickRow(list, *data, hit.row, held);
    // A plain click on the label of the row that already was the focused, selected one, in a
    // list that had the focus, opens the editor when the button is up, unless the click turns
    // out to be the first half of a double click.
    const bool onLabel = data->columns[std::size_t(hit.column)].subItem == 0;
    const bool editable = (GetWindowLongPtrA(list, GWL_STYLE) & LVS_EDITLABELS) != 0;
    if (!doubleClick && !held.shift && !held.control && hadFocus && wasCurrent && onLabel && editable)
        data->clickEditRow = hit.row;
}

// A right click makes its row the focused one, keeping the selection when the row is in it,
// so that a context menu acts on what was clicked.
void OnRightButtonDown(HWND list, POINT point)
{
    ListViewData* data = DataOf(list);
    data->clickEditRow = -1;
    if (GetFocus() != list) {
        SetFocus(list);
        data = DataOf(list);
        if (data == nullptr)
            return;
    }
    const Hit hit = HitTest(list, *data, point);
    if (hit.area != HitArea::Cell)
        return;
    if (!IsSelected(*data, hit.row)) {
        MoveTo(list, *data, hit.row, {});
        return;
    }
    data->focus = hit.row;
    EnsureVisible(list, hit.row);
    Changed(list);
}

// The edit waits behind whatever input is already queued, so that the second click of a
// double click, queued with the first, can call it off.
void OnButtonUp(HWND list)
{
    const ListViewData* data = DataOf(list);
    if (data->clickEditRow >= 0)
        PostMessageA(list, kTimerMessage, kEditTimerId, 0);
}

void OnEditTimer(HWND list)
{
    ListViewData* data = DataOf(list);
    const int row = data->clickEditRow;
    data->clickEditRow = -1;
    if (row < 0 || row != data->focus || !IsSelected(*data, row) || data->edit.editor != nullptr || GetFocus() != list)
        return;
    EditLabel(list, row);
}

} // namespace tarnwick::user::listview
