#include "platform/user/listview_data.h"

#include "platform/base/misuse.h"
#include "platform/user/itemview.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tarnwick::user::listview {
namespace {

LRESULT ListViewWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// Reached through kHandlers, after the window procedure has found the list's data, so the pointer
// is used without a null test. An open editor is a window with its own font and must be sent the
// new one.
void OnFontChanged(HWND list, HFONT font, bool redraw)
{
    ListViewData* data = DataOf(list);
    FontChanged(list, *data);
    if (data->edit.editor != nullptr)
        SendMessageA(data->edit.editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// Filled by position, so the order must match the members of itemview::Handlers. The lambda is
// there because ClampScroll also takes the data, which the shared handler signature does not
// carry.
constexpr itemview::Handlers kHandlers{
    OnFontChanged,
    [](HWND list) { ClampScroll(list, *DataOf(list)); },
    Changed,
    OnKeyDown,
    OnChar,
    OnButtonDown,
};

// A list filled with drawing off tells the display once, when drawing comes back.
LRESULT OnSetRedraw(HWND list, bool redraw)
{
    ListViewData* data = DataOf(list);
    data->redraw = redraw;
    // The flag is cleared as it is read, so however many changes were held back, one report goes
    // out, and none if nothing changed. data->redraw must already be true here, or Changed would
    // only set the flag again.
    if (redraw && std::exchange(data->changedWhileHidden, false))
        Changed(list);
    return 0;
}

// The selection mark is where the next Shift range starts.
LRESULT SetSelectionMark(HWND list, int mark)
{
    ListViewData* data = DataOf(list);
    const int previous = data->anchor;
    // With 3 rows, marks -1 to 2 are kept, while 3 or -2 is stored as -1, no mark.
    data->anchor = mark >= -1 && mark < int(data->rows.size()) ? mark : -1;
    return previous;
}

LRESULT GetColumnWidth(HWND list, int column)
{
    const ListViewData* data = DataOf(list);
    return column >= 0 && column < int(data->columns.size()) ? data->columns[std::size_t(column)].width : 0;
}

LRESULT GetStringWidth(HWND list, LPCSTR text)
{
    return text != nullptr ? MeasureWidth(list, text) : 0;
}

// Ending the edit of a list that is being destroyed notifies no one: the parent may be halfway
// through its own destruction.
LRESULT OnDestroy(HWND list)
{
    // Only the flag is set. Calling EndEdit here would notify the parent.
    ListViewData* data = DataOf(list);
    if (data->edit.editor != nullptr)
        data->edit.ending = true;
    return 0;
}

LRESULT ListViewWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListViewData* data = itemview::DataFor<ListViewData>(handle, message, ListViewWindowProc);
    if (data == nullptr)
        return DefWindowProcA(handle, message, wParam, lParam);
    if (const std::optional<LRESULT> answer = itemview::OnSharedMessage(handle, message, wParam, lParam, kHandlers))
        return *answer;

    switch (message) {
    case WM_SETREDRAW:
        return OnSetRedraw(handle, wParam != 0);
    case WM_LBUTTONUP:
        OnButtonUp(handle);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButtonDown(handle, itemview::PointOf(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kEditTimerId)
            OnEditTimer(handle);
        return 0;
    case WM_COMMAND:
        OnEditorCommand(handle, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        return OnDestroy(handle);

    case LVM_GETITEMCOUNT:
        return LRESULT(data->rows.size());
    case LVM_GETITEMA:
        return GetItem(handle, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA:
        return SetItem(handle, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
        return InsertItem(handle, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(handle, int(wParam));
    case LVM_DELETEALLITEMS:
        return DeleteAllItems(handle);
    case LVM_GETNEXTITEM:
        return GetNextItem(handle, int(wParam), UINT(lParam));
    case LVM_GETITEMRECT:
        return GetItemRect(handle, int(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_GETSTRINGWIDTHA:
        return GetStringWidth(handle, reinterpret_cast<LPCSTR>(lParam));
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(handle, int(wParam));
    case LVM_SCROLL:
        return Scroll(handle, int(wParam), int(lParam));
    case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(EditLabel(handle, int(wParam)));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(data->edit.editor);
    case LVM_CANCELEDITLABEL:
        EndEdit(handle, EditEnd::Cancel);
        return 0;
    case LVM_GETCOLUMNA:
        return GetColumn(handle, int(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA:
        return SetColumn(handle, int(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_INSERTCOLUMNA:
        return InsertColumn(handle, int(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
        return DeleteColumn(handle, int(wParam));
    case LVM_GETCOLUMNWIDTH:
        return GetColumnWidth(handle, int(wParam));
    case LVM_SETCOLUMNWIDTH:
        // The width travels as a 16-bit value, so the sizing values arrive as -1 and -2.
        return SetColumnWidth(handle, int(wParam), short(LOWORD(WPARAM(lParam))));
    case LVM_GETTOPINDEX:
        return data->topRow;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage(ViewOf(handle, *data));
    case LVM_SETITEMSTATE:
        return SetItemState(handle, int(wParam), reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMSTATE:
        return LRESULT(GetItemState(handle, int(wParam), UINT(lParam)));
    case LVM_GETITEMTEXTA:
        return GetItemText(handle, int(wParam), reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA:
        return SetItemText(handle, int(wParam), reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return data->selectedCount;
    case LVM_GETSUBITEMRECT:
        return GetSubItemRect(handle, int(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_SUBITEMHITTEST:
        return SubItemHitTest(handle, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_GETSELECTIONMARK:
        return data->anchor;
    case LVM_SETSELECTIONMARK:
        return SetSelectionMark(handle, int(lParam));

    case LVM_HITTEST:
        // FIXME: not supported; LVM_SUBITEMHITTEST answers for a point.
        ReportMisuse("LVM_HITTEST", "not supported; LVM_SUBITEMHITTEST answers for a point");
        return -1;
    case LVM_SORTITEMS:
        ReportMisuse("LVM_SORTITEMS", "not supported; rows stay in the order they were inserted");
        return FALSE;
    case LVM_SETITEMCOUNT:
        ReportMisuse("LVM_SETITEMCOUNT", "not supported; it is only meaningful for owner data, which is not supported");
        return FALSE;
    case LVM_GETHEADER:
        // The header is part of the list here, not a window of its own.
        return 0;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

void Changed(HWND list)
{
    ListViewData* data = DataOf(list);
    // With drawing off, both the notice to the display and the repaint are held back.
    if (data != nullptr && !data->redraw) {
        data->changedWhileHidden = true;
        return;
    }
    Notify(list, display::WindowChange::Content);
    InvalidateRect(list, nullptr, TRUE);
}

LRESULT SendNotify(HWND list, NMHDR& header, UINT code)
{
    // The qualifier matters: a plain SendNotify would find this function again and recurse without
    // end.
    return itemview::SendNotify(list, header, code);
}

} // namespace tarnwick::user::listview

namespace tarnwick::user {

using listview::DataOf;

// The pointer also identifies a list: DataOf compares it with the window class's procedure before
// casting the control data to ListViewData. A class registered with a different procedure would
// get only empty answers from the readers below.
WNDPROC ListViewProcedure()
{
    return listview::ListViewWindowProc;
}

int GetListRowCount(HWND list)
{
    const auto* data = DataOf(list);
    return data != nullptr ? int(data->rows.size()) : 0;
}

std::string_view GetListCellText(HWND list, int row, int subItem)
{
    const auto* data = DataOf(list);
    if (data == nullptr || row < 0 || row >= int(data->rows.size()) || subItem < 0)
        return {};
    return data->rows.Text(std::size_t(row), subItem);
}

// Returns copies, so the result outlasts later changes to the list. The values are placed by
// position, and ListColumn has width before format, the reverse of listview::Column.
std::vector<ListColumn> GetListColumns(HWND list)
{
    std::vector<ListColumn> columns;
    if (const auto* data = DataOf(list))
        for (const auto& column : data->columns)
            columns.push_back({column.header, column.width, column.format, column.subItem});
    return columns;
}

bool IsListRowSelected(HWND list, int row)
{
    const auto* data = DataOf(list);
    return data != nullptr && row >= 0 && row < int(data->rows.size())
        && (data->rows[std::size_t(row)].state & LVIS_SELECTED) != 0;
}

// Passing each result back in visits the selected rows in ascending order: -1 starts at row 0, and
// 4 starts at row 5. The early return relies on selectedCount matching the LVIS_SELECTED bits; a
// count wrongly at 0 would hide selected rows.
int GetNextSelectedListRow(HWND list, int row)
{
    const auto* data = DataOf(list);
    if (data == nullptr || data->selectedCount == 0)
        return -1;
    for (int next = std::max(0, row + 1); next < int(data->rows.size()); ++next)
        if ((data->rows[std::size_t(next)].state & LVIS_SELECTED) != 0)
            return next;
    return -1;
}

// The empty answer is -1 because 0 is a real row.
int GetListFocusRow(HWND list)
{
    const auto* data = DataOf(list);
    return data != nullptr ? data->focus : -1;
}

HWND GetListEditor(HWND list)
{
    const auto* data = DataOf(list);
    return data != nullptr ? data->edit.editor : nullptr;
}

int GetListTopRow(HWND list)
{
    const auto* data = DataOf(list);
    return data != nullptr ? data->topRow : 0;
}

int GetListScrollX(HWND list)
{
    const auto* data = DataOf(list);
    return data != nullptr ? data->scrollX : 0;
}

ListMetrics GetListMetrics(HWND list)
{
    const auto* data = DataOf(list);
    if (data == nullptr)
        return {};
    // Worked out afresh on each call by the same ViewOf that serves LVM_GETCOUNTPERPAGE, so the
    // display and the list's own paging share one geometry.
    const listview::View view = listview::ViewOf(list, *data);
    return {view.headerHeight, view.rowHeight, view.verticalScrollBar, view.horizontalScrollBar};
}

} // namespace tarnwick::user
