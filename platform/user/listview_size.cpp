#include "platform/user/listview_data.h"

#include "platform/base/codepage.h"
#include "platform/gdi/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarnwick::user::listview {
namespace {

int LineHeight(HWND list)
{
    return display::Driver().MeasureFont(gdi::SpecOf(Find(list)->font)).height;
}

int TotalWidth(const ListViewData& data)
{
    int total = 0;
    for (const Column& column : data.columns)
        total += column.width;
    return total;
}

// The column at an x coordinate in content space, or -1 right of the last one.
int ColumnAt(const ListViewData& data, int x)
{
    int left = 0;
    for (int column = 0; column < int(data.columns.size()); ++column) {
        const int right = left + data.columns[std::size_t(column)].width;
        if (x >= left && x < right)
            return column;
        left = right;
    }
    return -1;
}

// The column that shows the row's label, cell 0; -1 when no column does.
int LabelColumn(const ListViewData& data)
{
    for (int column = 0; column < int(data.columns.size()); ++column)
        if (data.columns[std::size_t(column)].subItem == 0)
            return column;
    return -1;
}

bool RowsOverflow(const ListViewData& data, const View& view, int height)
{
    return std::int64_t(data.rows.size()) * view.rowHeight > height - view.headerHeight;
}

int WidestCell(HWND list, ListViewData& data, int cell)
{
    if (cell >= int(data.widest.size()))
        return 0;
    if (!data.widest[std::size_t(cell)].known) {
        data.widest[std::size_t(cell)] = {};
        for (std::size_t row = 0; row < data.rows.size(); ++row)
            NoteCellText(list, data, cell, data.rows.Text(row, cell));
    }
    return data.widest[std::size_t(cell)].width;
}

// A character measured alone, once per font.
int CharacterWidth(HWND list, WidthBounds& bounds, std::string_view character)
{
    if (character.size() == 1) {
        int& width = bounds.byteWidths[static_cast<unsigned char>(character[0])];
        if (width < 0)
            width = MeasureWidth(list, character);
        return width;
    }
    // A character of a multibyte code page has at most four bytes: they and their count are its key.
    if (character.size() > 4)
        return MeasureWidth(list, character);
    std::uint64_t key = character.size();
    for (const char byte : character)
        key = (key << 8) | static_cast<unsigned char>(byte);
    auto found = bounds.wideChars.find(key);
    if (found == bounds.wideChars.end())
        found = bounds.wideChars.emplace(key, MeasureWidth(list, character)).first;
    return found->second;
}

// What is left of the list's width right of the other columns, as the rows area will be once
// the columns fit it: narrower by the vertical scroll bar when the rows overflow.
int RemainingWidth(HWND list, const ListViewData& data, int column)
{
    const View view = ViewOf(list, data);
    RECT client{};
    GetClientRect(list, &client);
    const bool scrollBar = (GetWindowLongPtrA(list, GWL_STYLE) & LVS_NOSCROLL) == 0 && RowsOverflow(data, view, client.bottom);
    const int width = client.right - (scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    return width - (TotalWidth(data) - data.columns[std::size_t(column)].width);
}

int FittingWidth(HWND list, ListViewData& data, int column, bool useHeader)
{
    const Column& target = data.columns[std::size_t(column)];
    int width = WidestCell(list, data, target.subItem) + 2 * kTextMargin;
    if (useHeader) {
        width = std::max(width, MeasureWidth(list, target.header) + 2 * kTextMargin);
        if (column == int(data.columns.size()) - 1)
            width = std::max(width, RemainingWidth(list, data, column));
    }
    return width;
}

} // namespace

View ViewOf(HWND list, const ListViewData& data)
{
    View view;
    const int line = LineHeight(list);
    const auto style = DWORD(GetWindowLongPtrA(list, GWL_STYLE));
    view.headerHeight = (style & LVS_NOCOLUMNHEADER) != 0 ? 0 : line + kHeaderPadding;
    view.rowHeight = line + kRowPadding;
    RECT client{};
    GetClientRect(list, &client);

    // Each scroll bar takes room that may make the other one necessary, so settle them together.
    bool vertical = false;
    bool horizontal = false;
    if ((style & LVS_NOSCROLL) == 0) {
        const int total = TotalWidth(data);
        for (int pass = 0; pass < 3; ++pass) {
            horizontal = total > client.right - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            vertical = RowsOverflow(data, view, client.bottom - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0));
        }
    }
    view.verticalScrollBar = vertical;
    view.horizontalScrollBar = horizontal;
    const int top = std::min<int>(view.headerHeight, client.bottom);
    view.rows = {0, top, std::max<LONG>(0, client.right - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0)),
                 std::max<LONG>(top, client.bottom - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0))};
    return view;
}

int ColumnLeft(const ListViewData& data, int column)
{
    int left = 0;
    for (int before = 0; before < column; ++before)
        left += data.columns[std::size_t(before)].width;
    return left;
}

RECT CellRect(const View& view, const ListViewData& data, int row, int column)
{
    const int left = ColumnLeft(data, column) - data.scrollX;
    const int top = view.rows.top + (row - data.topRow) * view.rowHeight;
    return {left, top, left + data.columns[std::size_t(column)].width, top + view.rowHeight};
}

RECT RowRect(const View& view, const ListViewData& data, int row)
{
    const int top = view.rows.top + (row - data.topRow) * view.rowHeight;
    return {-data.scrollX, top, TotalWidth(data) - data.scrollX, top + view.rowHeight};
}

int CountPerPage(const View& view)
{
    return view.rowHeight > 0 ? (view.rows.bottom - view.rows.top) / view.rowHeight : 0;
}

Hit HitTest(HWND list, const ListViewData& data, POINT point)
{
    const View view = ViewOf(list, data);
    if (point.x < view.rows.left || point.x >= view.rows.right || point.y < 0)
        return {};
    if (point.y < view.headerHeight)
        return {HitArea::Header, -1, ColumnAt(data, point.x + data.scrollX)};
    if (point.y >= view.rows.bottom)
        return {};
    const int row = data.topRow + (point.y - view.rows.top) / view.rowHeight;
    const int column = ColumnAt(data, point.x + data.scrollX);
    if (row >= int(data.rows.size()) || column < 0)
        return {};
    return {HitArea::Cell, row, column};
}

BOOL GetItemRect(HWND list, int row, RECT* rect)
{
    const ListViewData* data = DataOf(list);
    if (rect == nullptr || row < 0 || row >= int(data->rows.size()))
        return FALSE;
    const View view = ViewOf(list, *data);
    const int label = LabelColumn(*data);
    const RECT bounds = RowRect(view, *data, row);
    const RECT labelRect = label >= 0 ? CellRect(view, *data, row, label) : RECT{bounds.left, bounds.top, bounds.left, bounds.bottom};
    switch (rect->left) {
    case LVIR_BOUNDS:
    case LVIR_SELECTBOUNDS:
        *rect = bounds;
        return TRUE;
    case LVIR_LABEL:
        *rect = labelRect;
        return TRUE;
    case LVIR_ICON:
        // Rows have no images: the icon part is empty, at the label's left edge.
        *rect = {labelRect.left, labelRect.top, labelRect.left, labelRect.bottom};
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL GetSubItemRect(HWND list, int row, RECT* rect)
{
    const ListViewData* data = DataOf(list);
    if (rect == nullptr || row < 0 || row >= int(data->rows.size()))
        return FALSE;
    const int column = rect->top;
    const int part = rect->left;
    if (column < 0 || column >= int(data->columns.size()) || part < LVIR_BOUNDS || part > LVIR_SELECTBOUNDS)
        return FALSE;
    const View view = ViewOf(list, *data);
    // Column 0's bounds are the whole row's, as for the item itself.
    if (column == 0 && part == LVIR_BOUNDS) {
        *rect = RowRect(view, *data, row);
        return TRUE;
    }
    const RECT cell = CellRect(view, *data, row, column);
    *rect = part == LVIR_ICON ? RECT{cell.left, cell.top, cell.left, cell.bottom} : cell;
    return TRUE;
}

int SubItemHitTest(HWND list, LVHITTESTINFO* info)
{
    const ListViewData* data = DataOf(list);
    if (info == nullptr)
        return -1;
    const Hit hit = HitTest(list, *data, info->pt);
    if (hit.area != HitArea::Cell) {
        info->flags = LVHT_NOWHERE;
        info->iItem = -1;
        info->iSubItem = -1;
        return -1;
    }
    info->flags = LVHT_ONITEMLABEL;
    info->iItem = hit.row;
    info->iSubItem = hit.column;
    return hit.row;
}

BOOL EnsureVisible(HWND list, int row)
{
    ListViewData* data = DataOf(list);
    if (row < 0 || row >= int(data->rows.size()))
        return FALSE;
    const int perPage = std::max(1, CountPerPage(ViewOf(list, *data)));
    const int top = data->topRow;
    data->topRow = itemview::TopToShow(data->topRow, row, perPage);
    ClampScroll(list, *data);
    if (data->topRow != top)
        Changed(list);
    return TRUE;
}

void ShowLabelColumn(HWND list)
{
    ListViewData* data = DataOf(list);
    const int label = LabelColumn(*data);
    if (label < 0)
        return;
    const View view = ViewOf(list, *data);
    const int width = int(view.rows.right - view.rows.left);
    const int left = ColumnLeft(*data, label);
    const int right = left + data->columns[std::size_t(label)].width;
    const int scrollX = data->scrollX;
    // As little as it takes, and the column's start first where the whole column cannot show.
    if (left < data->scrollX)
        data->scrollX = left;
    else if (right > data->scrollX + width)
        data->scrollX = std::min(left, right - width);
    ClampScroll(list, *data);
    if (data->scrollX != scrollX)
        Changed(list);
}

BOOL Scroll(HWND list, int dx, int dy)
{
    ListViewData* data = DataOf(list);
    const View view = ViewOf(list, *data);
    // Rows scroll in whole lines, to the nearest line: half a row or more is a row.
    const int half = view.rowHeight / 2;
    const int lines = dy >= 0 ? (dy + half) / view.rowHeight : -((-dy + half) / view.rowHeight);
    const int top = data->topRow;
    const int scrollX = data->scrollX;
    data->topRow += lines;
    data->scrollX += dx;
    ClampScroll(list, *data);
    if (data->topRow != top || data->scrollX != scrollX) {
        // Scrolling is no decision about the name being edited: the editor goes with its row.
        FollowEditedRow(list);
        Changed(list);
    }
    return TRUE;
}

void ClampScroll(HWND list, ListViewData& data)
{
    const View view = ViewOf(list, data);
    const int perPage = std::max(1, CountPerPage(view));
    data.topRow = itemview::ClampTop(data.topRow, int(data.rows.size()), perPage);
    data.scrollX = std::clamp(data.scrollX, 0, std::max(0, TotalWidth(data) - int(view.rows.right - view.rows.left)));
}

int MeasureWidth(HWND list, std::string_view text)
{
    return text.empty() ? 0 : int(gdi::MeasureText(Find(list)->font, text).cx);
}

int WidthBound(HWND list, ListViewData& data, std::string_view text)
{
    WidthBounds& bounds = data.bounds;
    if (bounds.byteWidths.empty())
        bounds.byteWidths.assign(256, -1);
    int bound = 0;
    int characters = 0;
    const int* byteWidths = bounds.byteWidths.data();
    for (std::size_t at = 0; at < text.size(); ++characters) {
        // A byte below 0x80 is a whole character in every code page the list meets. Every cell of
        // a large list passes here, so characters measured before cost a look-up and no more,
        // taken eight at a time where eight such bytes follow.
        if (at + 8 <= text.size()) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, text.data() + at, sizeof eight);
            if ((eight & 0x8080808080808080ull) == 0) {
                int sum = 0;
                int unknown = 0;
                for (std::size_t each = 0; each < 8; ++each) {
                    const int width = byteWidths[static_cast<unsigned char>(text[at + each])];
                    sum += width;
                    unknown |= width;
                }
                if (unknown >= 0) {
                    bound += sum;
                    at += 8;
                    characters += 7;
                    continue;
                }
            }
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80 && byteWidths[byte] >= 0) {
            bound += byteWidths[byte];
            ++at;
            continue;
        }
        const auto length = byte < 0x80 ? std::size_t(1) : std::size_t(std::max(1, CharLength(text.substr(at))));
        bound += CharacterWidth(list, bounds, text.substr(at, length));
        at += length;
    }
    // A character measured alone is rounded to whole pixels, half a pixel at most below its
    // width within a line; kerning in a list's fonts narrows pairs, and the pixel more covers
    // the line's own rounding.
    return bound + (characters + 1) / 2 + 1;
}

namespace {

// Short texts come back again and again (a length, a few digits): each is measured once.
int ShortTextWidth(HWND list, WidthBounds& bounds, std::string_view text)
{
    constexpr std::size_t kShort = 16;
    constexpr std::size_t kKept = 4096;
    if (text.size() > kShort)
        return MeasureWidth(list, text);
    const std::string key(text);
    if (const auto found = bounds.shortTexts.find(key); found != bounds.shortTexts.end())
        return found->second;
    const int width = MeasureWidth(list, text);
    if (bounds.shortTexts.size() < kKept)
        bounds.shortTexts.emplace(key, width);
    return width;
}

} // namespace

void NoteCellText(HWND list, ListViewData& data, int cell, std::string_view text)
{
    if (int(data.widest.size()) <= cell)
        data.widest.resize(std::size_t(cell) + 1);
    Widest& widest = data.widest[std::size_t(cell)];
    // The folder of a run of rows repeats, row after row.
    if (!widest.known || text.empty() || text == widest.lastNoted)
        return;
    widest.lastNoted.assign(text);
    // Measuring shapes the whole line, which costs far more than the bound.
    if (WidthBound(list, data, text) <= widest.width)
        return;
    widest.width = std::max(widest.width, ShortTextWidth(list, data.bounds, text));
}

void NoteCellRemoved(HWND list, ListViewData& data, int cell, std::string_view removed)
{
    if (cell >= int(data.widest.size()) || !data.widest[std::size_t(cell)].known || removed.empty())
        return;
    if (WidthBound(list, data, removed) >= data.widest[std::size_t(cell)].width)
        data.widest[std::size_t(cell)].known = false;
}

BOOL SetColumnWidth(HWND list, int column, int width)
{
    ListViewData* data = DataOf(list);
    if (column < 0 || column >= int(data->columns.size()))
        return FALSE;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = FittingWidth(list, *data, column, width == LVSCW_AUTOSIZE_USEHEADER);
    if (width < 0)
        return FALSE;
    Column& target = data->columns[std::size_t(column)];
    if (target.width == width)
        return TRUE;
    target.width = width;
    ClampScroll(list, *data);
    Changed(list);
    return TRUE;
}

void FontChanged(HWND list, ListViewData& data)
{
    data.bounds = {};
    for (Widest& widest : data.widest)
        widest = {0, data.rows.empty(), {}};
    ClampScroll(list, data);
}

} // namespace tarnwick::user::listview
