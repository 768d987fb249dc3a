/*
 * Keeps the rows, cells, columns, selection and focus of a list and carries out the requests that
 * read or change them. A request fetches the shared data with DataOf, checks its arguments, makes
 * the change and then calls Changed; deletions and column changes also call ClampScroll. Selection
 * is a bit in each row plus the total in selectedCount, and the two must always agree. Focus is a
 * single row index, not a row bit, so it has to be shifted when rows come and go, like the anchor
 * and the row being edited. Columns hold no text: a column's subItem names the cell it shows.
 */
#include "platform/user/listview_data.h"

#include "platform/base/codepage.h"
#include "platform/base/textcopy.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace tarnwick::user::listview {

namespace {

bool ValidRow(const ListViewData& data, int row)
{
    return row >= 0 && row < int(data.rows.size());
}

// Reports every cell of the row as removed. It reads the texts from the row, so it must run before
// the row is erased.
void ForgetWidths(HWND list, ListViewData& data, int row)
{
    const int cells = int(data.rows[std::size_t(row)].cellCount);
    for (int cell = 0; cell < cells; ++cell)
        NoteCellRemoved(list, data, cell, data.rows.Text(std::size_t(row), cell));
}

// Changes only the states named in mask. The row must be valid, and the caller is the one to call
// Changed.
void ApplyState(HWND list, ListViewData& data, int row, UINT state, UINT mask)
{
    if ((mask & LVIS_SELECTED) != 0) {
        const bool select = (state & LVIS_SELECTED) != 0;
        // Selecting a row in a single-selection list has to clear the row selected before it;
        // deselecting never touches other rows.
        if (select && IsSingleSelection(list))
            SelectOnly(data, row);
        else
            SetRowSelected(data, row, select);
    }
    if ((mask & LVIS_FOCUSED) != 0) {
        // Setting the focus takes it from whichever row had it. Clearing it on a row that does not
        // have it leaves the real focus alone.
        if ((state & LVIS_FOCUSED) != 0)
            data.focus = row;
        else if (data.focus == row)
            data.focus = -1;
    }
    constexpr UINT kKept = LVIS_CUT | LVIS_DROPHILITED;
    Row& target = data.rows[std::size_t(row)];
    // Replaces the masked bits and keeps the rest. A selected, cut row (0x06) given mask 0x0C and
    // state 0x08 becomes 0x06 & ~0x0C = 0x02, then 0x02 | 0x08 = 0x0A: still selected, no longer
    // cut, now drop-highlighted.
    target.state = std::uint8_t((target.state & ~(mask & kKept)) | (state & mask & kKept));
}

// Row indexes the list keeps move with an insertion or a deletion at `row`.
void ShiftIndex(int& index, int row, int by)
{
    // With index 3, an insertion at 3 gives 4, a deletion at 1 gives 2, and a deletion at 3 gives
    // -1, as the row is gone. An index of -1 fits none of the cases and stays as it is.
    if (by > 0 && index >= row)
        index += by;
    else if (by < 0 && index > row)
        index += by;
    else if (by < 0 && index == row)
        index = -1;
}

// A null pointer counts as empty text, since a string_view must not be built from null.
std::string_view TextOf(const LVITEMA& item)
{
    return item.pszText != nullptr ? std::string_view(item.pszText) : std::string_view();
}

} // namespace

// Sets one cell and keeps the width records in step: the old text is taken out, the new one noted.
// The row must be valid, and the caller calls Changed.
void StoreCell(HWND list, ListViewData& data, int row, int cell, std::string_view text)
{
    if (cell < int(data.rows[std::size_t(row)].cellCount)) {
        const std::string_view old = data.rows.Text(std::size_t(row), cell);
        if (old == text)
            return;
        // This comes before SetText, while the view still refers to the old text.
        NoteCellRemoved(list, data, cell, old);
    }
    data.rows.SetText(std::size_t(row), cell, text);
    NoteCellText(list, data, cell, text);
}

// Returns the index the row really got, or -1. With 5 rows, a request for row 100 appends at 5.
// Only the label can be given here; other cells are filled through SetItemText.
int InsertItem(HWND list, const LVITEMA* item)
{
    ListViewData* data = DataOf(list);
    if (item == nullptr || item->iItem < 0 || item->iSubItem != 0)
        return -1;
    // FIXME: texts supplied on request (LVN_GETDISPINFO) are not supported.
    if ((item->mask & LVIF_TEXT) != 0 && item->pszText == LPSTR_TEXTCALLBACKA)
        return -1;
    // Rows land where asked, or at the end; no sorting style reorders them.
    const int row = std::min(item->iItem, int(data->rows.size()));
    data->rows.Insert(std::size_t(row));
    // The kept indexes move before the state is applied. If the new row at 2 takes the focus,
    // ApplyState sets it to 2; a shift after that would push it on to 3.
    ShiftIndex(data->focus, row, 1);
    ShiftIndex(data->anchor, row, 1);
    ShiftIndex(data->clickEditRow, row, 1);
    EditRowInserted(*data, row);
    if ((item->mask & LVIF_TEXT) != 0)
        StoreCell(list, *data, row, 0, TextOf(*item));
    if ((item->mask & LVIF_PARAM) != 0)
        data->rows[std::size_t(row)].param = item->lParam;
    if ((item->mask & LVIF_STATE) != 0)
        ApplyState(list, *data, row, item->state, item->stateMask);
    Changed(list);
    return row;
}

BOOL SetItemText(HWND list, int row, const LVITEMA* item)
{
    ListViewData* data = DataOf(list);
    if (item == nullptr || !ValidRow(*data, row) || item->iSubItem < 0)
        return FALSE;
    // A cell belongs to a column; the label (cell 0) exists even before any column does.
    if ((item->iSubItem > 0 && item->iSubItem >= int(data->columns.size())) || item->iSubItem >= kMaxCells)
        return FALSE;
    if (item->pszText == LPSTR_TEXTCALLBACKA)
        return FALSE;
    StoreCell(list, *data, row, item->iSubItem, TextOf(*item));
    Changed(list);
    return TRUE;
}

// Returns what CopyWholeChars reports for the caller's buffer.
int GetItemText(HWND list, int row, LVITEMA* item)
{
    const ListViewData* data = DataOf(list);
    if (item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0)
        return 0;
    if (!ValidRow(*data, row) || item->iSubItem < 0) {
        // A bad row or subitem leaves an empty string, so the caller does not read old buffer
        // contents.
        item->pszText[0] = '\0';
        return 0;
    }
    return int(CopyWholeChars(data->rows.Text(std::size_t(row), item->iSubItem), item->pszText,
                              std::size_t(std::max(0, item->cchTextMax))));
}

BOOL SetItem(HWND list, const LVITEMA* item)
{
    ListViewData* data = DataOf(list);
    if (item == nullptr || !ValidRow(*data, item->iItem))
        return FALSE;
    // Text goes first, because it is the one step that can be refused; a refusal leaves param and
    // state unchanged.
    if ((item->mask & LVIF_TEXT) != 0 && !SetItemText(list, item->iItem, item))
        return FALSE;
    // Param and state belong to the whole row, so they are taken only when the item names subitem
    // 0.
    if ((item->mask & LVIF_PARAM) != 0 && item->iSubItem == 0)
        data->rows[std::size_t(item->iItem)].param = item->lParam;
    if ((item->mask & LVIF_STATE) != 0 && item->iSubItem == 0) {
        ApplyState(list, *data, item->iItem, item->state, item->stateMask);
        Changed(list);
    }
    return TRUE;
}

// Fills only the fields named in mask. Param and state are the row's, whichever subitem is asked
// for.
BOOL GetItem(HWND list, LVITEMA* item)
{
    const ListViewData* data = DataOf(list);
    if (item == nullptr || !ValidRow(*data, item->iItem))
        return FALSE;
    if ((item->mask & LVIF_TEXT) != 0)
        GetItemText(list, item->iItem, item);
    if ((item->mask & LVIF_PARAM) != 0)
        item->lParam = data->rows[std::size_t(item->iItem)].param;
    if ((item->mask & LVIF_STATE) != 0)
        item->state = GetItemState(list, item->iItem, item->stateMask);
    return TRUE;
}

BOOL DeleteItem(HWND list, int row)
{
    ListViewData* data = DataOf(list);
    if (!ValidRow(*data, row))
        return FALSE;
    if (data->edit.editor != nullptr && data->edit.row == row) {
        // Ending the edit notifies the parent, whose handler may destroy the list or delete rows.
        // The data is therefore fetched again and the row checked again.
        EndEdit(list, EditEnd::Cancel);
        data = DataOf(list);
        if (data == nullptr || !ValidRow(*data, row))
            return FALSE;
    }
    // The row leaves without passing through SetRowSelected, so its share of the count is taken
    // off here.
    if ((data->rows[std::size_t(row)].state & LVIS_SELECTED) != 0)
        --data->selectedCount;
    ForgetWidths(list, *data, row);
    data->rows.Erase(std::size_t(row));
    ShiftIndex(data->focus, row, -1);
    ShiftIndex(data->anchor, row, -1);
    ShiftIndex(data->clickEditRow, row, -1);
    // If this row's edit is already ending, EndEdit above returned at once. Setting edit.row to -1
    // here keeps EndEdit from storing the accepted text in whichever row moved up.
    EditRowDeleted(*data, row);
    ClampScroll(list, *data);
    Changed(list);
    return TRUE;
}

BOOL DeleteAllItems(HWND list)
{
    ListViewData* data = DataOf(list);
    if (data->edit.editor != nullptr) {
        EndEdit(list, EditEnd::Cancel);
        data = DataOf(list);
        if (data == nullptr)
            return FALSE;
    }
    data->rows.Clear();
    // With no text left, the records are reset in one go rather than cell by cell; there remain as
    // many of them as before.
    std::fill(data->widest.begin(), data->widest.end(), Widest{});
    data->selectedCount = 0;
    data->focus = -1;
    data->anchor = -1;
    data->clickEditRow = -1;
    // An edit that is still ending then finds no row to store its text in.
    data->edit.row = -1;
    data->topRow = 0;
    ClampScroll(list, *data);
    Changed(list);
    return TRUE;
}

// Returns the position used, or -1. With 3 columns, a request for position 10 gives 3. Format bits
// other than the alignment are dropped.
int InsertColumn(HWND list, int column, const LVCOLUMNA* source)
{
    ListViewData* data = DataOf(list);
    if (source == nullptr || column < 0)
        return -1;
    const int at = std::min(column, int(data->columns.size()));
    Column added;
    if ((source->mask & LVCF_FMT) != 0)
        added.format = source->fmt & LVCFMT_JUSTIFYMASK;
    if ((source->mask & LVCF_WIDTH) != 0)
        added.width = std::max(0, source->cx);
    if ((source->mask & LVCF_TEXT) != 0 && source->pszText != nullptr)
        added.header = source->pszText;
    // Without a cell of its own a column shows the cell of its index.
    added.subItem = (source->mask & LVCF_SUBITEM) != 0 ? source->iSubItem : at;
    if (added.subItem < 0)
        return -1;
    // Only the column list shifts. The cells stay where they are, and the columns already there
    // keep their subItem, so they go on showing the same texts.
    data->columns.insert(data->columns.begin() + at, std::move(added));
    ClampScroll(list, *data);
    Changed(list);
    return at;
}

BOOL GetColumn(HWND list, int column, LVCOLUMNA* target)
{
    const ListViewData* data = DataOf(list);
    if (target == nullptr || column < 0 || column >= int(data->columns.size()))
        return FALSE;
    const Column& source = data->columns[std::size_t(column)];
    if ((target->mask & LVCF_FMT) != 0)
        target->fmt = source.format;
    if ((target->mask & LVCF_WIDTH) != 0)
        target->cx = source.width;
    // A negative size is raised to 0, since converting it to size_t would turn it into a huge one.
    if ((target->mask & LVCF_TEXT) != 0)
        CopyWholeChars(source.header, target->pszText, std::size_t(std::max(0, target->cchTextMax)));
    if ((target->mask & LVCF_SUBITEM) != 0)
        target->iSubItem = source.subItem;
    return TRUE;
}

BOOL SetColumn(HWND list, int column, const LVCOLUMNA* source)
{
    ListViewData* data = DataOf(list);
    if (source == nullptr || column < 0 || column >= int(data->columns.size()))
        return FALSE;
    // Checked before anything is written, so a refused call leaves the column as it was.
    if ((source->mask & LVCF_SUBITEM) != 0 && source->iSubItem < 0)
        return FALSE;
    Column& target = data->columns[std::size_t(column)];
    if ((source->mask & LVCF_FMT) != 0)
        target.format = source->fmt & LVCFMT_JUSTIFYMASK;
    if ((source->mask & LVCF_WIDTH) != 0)
        target.width = std::max(0, source->cx);
    // A null text empties the header.
    if ((source->mask & LVCF_TEXT) != 0)
        target.header = source->pszText != nullptr ? source->pszText : "";
    if ((source->mask & LVCF_SUBITEM) != 0)
        target.subItem = source->iSubItem;
    ClampScroll(list, *data);
    Changed(list);
    return TRUE;
}

// Removes the column alone. The rows keep the cell it showed, and the other columns keep their
// subItem.
BOOL DeleteColumn(HWND list, int column)
{
    ListViewData* data = DataOf(list);
    if (column < 0 || column >= int(data->columns.size()))
        return FALSE;
    data->columns.erase(data->columns.begin() + column);
    ClampScroll(list, *data);
    Changed(list);
    return TRUE;
}

// Reads the style at each call, so a change of style counts from the next selection on.
bool IsSingleSelection(HWND list)
{
    return (GetWindowLongPtrA(list, GWL_STYLE) & LVS_SINGLESEL) != 0;
}

void SetRowSelected(ListViewData& data, int row, bool selected)
{
    Row& target = data.rows[std::size_t(row)];
    // Selecting a selected row again must not count it twice.
    if (((target.state & LVIS_SELECTED) != 0) == selected)
        return;
    target.state = std::uint8_t(selected ? target.state | LVIS_SELECTED : target.state & ~LVIS_SELECTED);
    data.selectedCount += selected ? 1 : -1;
}

// Stops at the last selected row, so a list with few selected rows is cleared quickly.
void DeselectAll(ListViewData& data)
{
    // The loop relies on selectedCount: were it too low, selected rows further down would be
    // missed.
    for (int row = 0; row < int(data.rows.size()) && data.selectedCount > 0; ++row)
        SetRowSelected(data, row, false);
}

// An invalid row, such as -1, simply leaves nothing selected.
void SelectOnly(ListViewData& data, int row)
{
    DeselectAll(data);
    if (ValidRow(data, row))
        SetRowSelected(data, row, true);
}

void SelectRange(ListViewData& data, int first, int last, bool keepOthers)
{
    if (!keepOthers)
        DeselectAll(data);
    // The ends may come in either order and are cut to the rows there are. With 10 rows, 7 and 3
    // select 3 to 7, and 7 and 15 select 7 to 9. In an empty list the upper end is -1 and the loop
    // does not run.
    const int from = std::max(0, std::min(first, last));
    const int to = std::min(int(data.rows.size()) - 1, std::max(first, last));
    for (int row = from; row <= to; ++row)
        SetRowSelected(data, row, true);
}

BOOL SetItemState(HWND list, int row, const LVITEMA* item)
{
    ListViewData* data = DataOf(list);
    if (item == nullptr || (row != -1 && !ValidRow(*data, row)))
        return FALSE;
    if (row == -1) {
        // Every row: the selection and the kept states, never the focus, which one row holds.
        const UINT mask = item->stateMask & ~LVIS_FOCUSED;
        // Without this, ApplyState would select each row in turn and leave the last one selected.
        // Deselecting every row is still allowed.
        if ((mask & LVIS_SELECTED) != 0 && (item->state & LVIS_SELECTED) != 0 && IsSingleSelection(list))
            return FALSE;
        for (int each = 0; each < int(data->rows.size()); ++each)
            ApplyState(list, *data, each, item->state, mask);
    } else {
        ApplyState(list, *data, row, item->state, item->stateMask);
    }
    Changed(list);
    return TRUE;
}

UINT GetItemState(HWND list, int row, UINT mask)
{
    const ListViewData* data = DataOf(list);
    if (!ValidRow(*data, row))
        return 0;
    // The focus bit is added from the index. A focused, selected row has state 3, and mask
    // LVIS_SELECTED returns 2. An invalid row has no states.
    const UINT state = data->rows[std::size_t(row)].state | (data->focus == row ? LVIS_FOCUSED : 0u);
    return state & mask;
}

// Finds the nearest row after start, or before it with LVNI_ABOVE, that has every state asked for;
// start itself is not considered, and -1 begins at the first row. With rows 2 and 5 selected,
// passing each result back as start gives 2, 5 and then -1.
int GetNextItem(HWND list, int start, UINT flags)
{
    const ListViewData* data = DataOf(list);
    const int count = int(data->rows.size());
    if (start < -1 || start >= count)
        return -1;
    // Report view shows one column of rows: nothing lies to the left or right of a row.
    if ((flags & (LVNI_TOLEFT | LVNI_TORIGHT)) != 0)
        return -1;
    // The state flags share their values with the LVIS_ states they ask for.
    const UINT wanted = flags & (LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    const bool focused = (flags & LVNI_FOCUSED) != 0;
    auto matches = [&](int row) {
        // With no state asked for, wanted is 0 and every row matches.
        return (!focused || row == data->focus) && (data->rows[std::size_t(row)].state & wanted) == wanted;
    };
    // This comes before the focus shortcut, which looks only below start.
    if ((flags & LVNI_ABOVE) != 0) {
        for (int row = start - 1; row >= 0; --row)
            if (matches(row))
                return row;
        return -1;
    }
    // One row at most has the focus, so no search is needed. Start is at least -1, so a focus of
    // -1 fails the first test and is never used as an index.
    if (focused)
        return data->focus > start && matches(data->focus) ? data->focus : -1;
    for (int row = start + 1; row < count; ++row)
        if (matches(row))
            return row;
    return -1;
}

} // namespace tarnwick::user::listview
