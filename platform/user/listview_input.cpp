#include "platform/user/listview_data.h"

#include "platform/user/itemview.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"

#include <algorithm>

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

int TargetOf(HWND list, const ListViewData& data, UINT key)
{
    const int perPage = std::max(1, CountPerPage(ViewOf(list, data)));
    return itemview::MoveTarget({int(data.rows.size()), data.focus, data.topRow, perPage}, key);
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

// Control+A selects every row, as Shift+End from the first row would, and keeps the focus where
// it is (on the first row when there was none).
void SelectAllRows(HWND list, ListViewData& data)
{
    if (IsSingleSelection(list))
        return;
    SelectRange(data, 0, int(data.rows.size()) - 1, false);
    if (data.focus < 0)
        data.focus = 0;
    if (data.anchor < 0)
        data.anchor = 0;
    Changed(list);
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
    if (key == 'A' && keys.control && !keys.shift) {
        SelectAllRows(list, *data);
        return;
    }
    const int target = TargetOf(list, *data, key);
    if (target >= 0)
        MoveTo(list, *data, target, keys);
}

void OnChar(HWND list, char typed)
{
    ListViewData* data = DataOf(list);
    const int row = data->typeAhead.Find(typed, GetTickCount(), data->focus, int(data->rows.size()),
                                         [data](int row) { return data->rows.Text(std::size_t(row), 0); });
    if (row >= 0)
        MoveTo(list, *data, row, {});
}

void OnButtonDown(HWND list, WPARAM keys, POINT point, bool doubleClick)
{
    ListViewData* data = DataOf(list);
    // Any press calls off an edit that a click before it was waiting to open.
    data->clickEditRow = -1;
    KillTimer(list, kEditTimerId);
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

// The edit waits for the double-click time, so that a second click can call it off.
void OnButtonUp(HWND list)
{
    const ListViewData* data = DataOf(list);
    if (data->clickEditRow >= 0)
        SetTimer(list, kEditTimerId, GetDoubleClickTime(), nullptr);
}

void OnEditTimer(HWND list)
{
    KillTimer(list, kEditTimerId);
    ListViewData* data = DataOf(list);
    const int row = data->clickEditRow;
    data->clickEditRow = -1;
    if (row < 0 || row != data->focus || !IsSelected(*data, row) || data->edit.editor != nullptr || GetFocus() != list)
        return;
    EditLabel(list, row);
}

} // namespace tarnwick::user::listview
