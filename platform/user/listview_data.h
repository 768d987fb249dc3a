#pragma once

// What the list control keeps for one window, and the functions its source files share.
// Private to the window model.

#include "platform/user/itemview.h"
#include "platform/user/listview.h"
#include "platform/user/listview_store.h"
#include "platform/user/window_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick::user::listview {

struct Column {
    std::string header;
    int format = LVCFMT_LEFT; // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER
    int width = 0;            // pixels
    int subItem = 0;          // the cell of each row the column shows
};

// The widest text in one cell index over all rows, kept as rows come and go, so that sizing a
// column never walks the rows while it is known. A text is measured only when its bound says it
// could be wider than the widest so far.
struct Widest {
    int width = 0;          // pixels
    bool known = true;      // false once the widest text may have narrowed; found again on demand
    std::string lastNoted;  // the text noted last, already within the widest
};

// Cheap upper bounds of text widths in the list's font: the sum of the widths of a text's
// characters, each measured alone once, and a margin for what shaping a whole line may add. A
// text whose bound is below a width cannot be wider.
struct WidthBounds {
    std::vector<int> byteWidths;                    // by byte value, -1 until measured; empty until first use
    std::unordered_map<std::uint64_t, int> wideChars; // characters of more than one byte, by their bytes
    std::unordered_map<std::string, int> shortTexts; // texts of a few bytes, measured whole
};

struct LabelEdit {
    HWND editor = nullptr;           // the child Edit while an edit is open
    int row = -1;                    // the row being edited; follows insertions, -1 once deleted
    WNDPROC editProcedure = nullptr; // the Edit procedure the editor's sub-class passes on to
    bool ending = false;             // from the end notification until the editor is gone
};

struct ListViewData : WindowData {
    // Rows and columns.
    RowStore rows;
    std::vector<Column> columns;     // in display order
    std::vector<Widest> widest;      // by cell index
    WidthBounds bounds;              // in the list's font; emptied when it changes
    int selectedCount = 0;           // rows with LVIS_SELECTED

    // Focus and selection.
    int focus = -1;                  // the row with LVIS_FOCUSED, or -1
    int anchor = -1;                 // the selection mark, where a Shift range starts; -1 for none

    // Scrolling.
    int topRow = 0;                  // the first row shown
    int scrollX = 0;                 // pixels the columns are scrolled to the left

    // Mouse.
    itemview::TypeAhead typeAhead;   // rows found by typing
    int clickEditRow = -1;           // a plain click on this row's label waits to open the editor

    LabelEdit edit;

    // Drawing: with WM_SETREDRAW off, changes are kept and shown at once when it is turned on.
    bool redraw = true;
    bool changedWhileHidden = false;
};

// Geometry in pixels, from the list font's line height h: the header band is h + 6 high and each
// row h + 4; a cell's text stands kTextMargin pixels inside each side of its column, so a column
// fits a text w pixels wide at w + 2 * kTextMargin.
inline constexpr int kHeaderPadding = 6;
inline constexpr int kRowPadding = 4;
inline constexpr int kTextMargin = 6;

// A click on the selected row's label opens the editor only once the double-click time has
// passed without a second click: this timer waits for it.
inline constexpr WPARAM kEditTimerId = 0x4C56;

// The control id of the label editor within the list.
inline constexpr int kEditorId = 1;

// The state of a list window, or null for a window that is not a list.
inline ListViewData* DataOf(HWND list)
{
    return itemview::DataOf<ListViewData>(list, ListViewProcedure());
}

// Tells the display that rows, columns, selection or scrolling changed.
void Changed(HWND list);
// Sends WM_NOTIFY to the list's parent with the header filled in; the parent's answer.
LRESULT SendNotify(HWND list, NMHDR& header, UINT code);

// Rows and columns (listview_rows.cpp).
int InsertItem(HWND list, const LVITEMA* item);
BOOL SetItem(HWND list, const LVITEMA* item);
BOOL GetItem(HWND list, LVITEMA* item);
BOOL DeleteItem(HWND list, int row);
BOOL DeleteAllItems(HWND list);
int GetItemText(HWND list, int row, LVITEMA* item);
BOOL SetItemText(HWND list, int row, const LVITEMA* item);
// Stores one cell's text and keeps the widest text of its cell index up to date.
void StoreCell(HWND list, ListViewData& data, int row, int cell, std::string_view text);
int InsertColumn(HWND list, int column, const LVCOLUMNA* source);
BOOL GetColumn(HWND list, int column, LVCOLUMNA* target);
BOOL SetColumn(HWND list, int column, const LVCOLUMNA* source);
BOOL DeleteColumn(HWND list, int column);

// Selection and focus (listview_rows.cpp). The helpers change the state only; callers report
// the change with Changed.
BOOL SetItemState(HWND list, int row, const LVITEMA* item);
UINT GetItemState(HWND list, int row, UINT mask);
int GetNextItem(HWND list, int start, UINT flags);
void SetRowSelected(ListViewData& data, int row, bool selected);
void DeselectAll(ListViewData& data);
void SelectOnly(ListViewData& data, int row);
// Selects rows first..last in either order; the other rows keep their state only if asked.
void SelectRange(ListViewData& data, int first, int last, bool keepOthers);
bool IsSingleSelection(HWND list);

// Geometry, scrolling and column sizing (listview_size.cpp).
struct View {
    int headerHeight = 0;  // pixels at the top of the client area
    int rowHeight = 0;     // pixels
    RECT rows{};           // client coordinates of the area rows are shown in
    bool verticalScrollBar = false;
    bool horizontalScrollBar = false;
};
View ViewOf(HWND list, const ListViewData& data);
int ColumnLeft(const ListViewData& data, int column); // content coordinates, before scrolling
RECT CellRect(const View& view, const ListViewData& data, int row, int column);
RECT RowRect(const View& view, const ListViewData& data, int row);
int CountPerPage(const View& view);

enum class HitArea { Nowhere, Header, Cell };
struct Hit {
    HitArea area = HitArea::Nowhere;
    int row = -1;
    int column = -1;
};
Hit HitTest(HWND list, const ListViewData& data, POINT point);

BOOL GetItemRect(HWND list, int row, RECT* rect);
BOOL GetSubItemRect(HWND list, int row, RECT* rect);
int SubItemHitTest(HWND list, LVHITTESTINFO* info);
BOOL EnsureVisible(HWND list, int row);
// Scrolls sideways, as little as it can, so that the column of the rows' labels is in view.
void ShowLabelColumn(HWND list);
BOOL Scroll(HWND list, int dx, int dy);
// Keeps the top row and the horizontal offset within what there is to show.
void ClampScroll(HWND list, ListViewData& data);
int MeasureWidth(HWND list, std::string_view text);
// At least as wide as MeasureWidth(list, text), and cheap.
int WidthBound(HWND list, ListViewData& data, std::string_view text);
// A new text in a cell index: the widest stays known, measuring the text only if it could be
// wider. `removed` is the text it replaces, if any, which may have been the widest.
void NoteCellText(HWND list, ListViewData& data, int cell, std::string_view text);
void NoteCellRemoved(HWND list, ListViewData& data, int cell, std::string_view removed);
BOOL SetColumnWidth(HWND list, int column, int width);
// The font changed: every measured width is stale until the next sizing.
void FontChanged(HWND list, ListViewData& data);

// Keyboard and mouse (listview_input.cpp).
void OnButtonDown(HWND list, WPARAM keys, POINT point, bool doubleClick);
void OnRightButtonDown(HWND list, POINT point);
void OnButtonUp(HWND list);
void OnEditTimer(HWND list);
void OnKeyDown(HWND list, UINT key);
void OnChar(HWND list, char typed);

// Label editing (listview_edit.cpp).
HWND EditLabel(HWND list, int row);
enum class EditEnd { Accept, Cancel };
// Ends the open edit, if any: notifies the parent, stores an accepted label, destroys the editor.
void EndEdit(HWND list, EditEnd how);
// The editor grows with its text; the list hears of typing through EN_UPDATE.
void OnEditorCommand(HWND list, HWND editor, WORD code);
// The list scrolled: the editor moves with its row, keeping the focus even while the row is out
// of view, where the list's client area clips it.
void FollowEditedRow(HWND list);
// Rows shifted or went away under an open edit.
void EditRowInserted(ListViewData& data, int row);
void EditRowDeleted(ListViewData& data, int row);

} // namespace tarnwick::user::listview
