/*
 * Flattens the item tree into the list of rows not hidden by a collapsed parent, and derives
 * geometry, hit tests and scrolling from a row's index in that list and topRow. Expansion and
 * selection change the state behind it: Select opens ancestors through Reveal and Expand, and
 * Collapse calls Select when it hides the selection. The parent is notified before and after a
 * change, and its handler may change the tree or destroy the window. State is therefore looked up
 * again after the first notification, and ids rather than pointers are carried across it.
 */
#include "platform/user/treeview_data.h"

#include "platform/gdi/font.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::user::treeview {
namespace {

// Depth first, each item ahead of its children: A (expanded, holding B) and C under the root give
// A at depth 0, B at 1, C at 0. Children of a collapsed item are skipped with all below them, even
// if those are marked expanded.
void AddRows(TreeViewData& data, ItemId parent, int depth, std::vector<VisibleRow>& rows)
{
    for (const ItemId child : data.items.at(parent).children) {
        rows.push_back({child, depth});
        if (data.items.at(child).expanded)
            AddRows(data, child, depth + 1, rows);
    }
}

DWORD StyleOf(HWND tree)
{
    return DWORD(GetWindowLongPtrA(tree, GWL_STYLE));
}

// The level a row's label stands at, in indents: its depth, and one more when the top-level
// items have expanders of their own.
int LevelOf(HWND tree, int depth)
{
    return depth + ((StyleOf(tree) & TVS_LINESATROOT) != 0 ? 1 : 0);
}

// The parts of a row, in client coordinates.
struct RowGeometry {
    RECT row{};    // the whole width of the client area
    RECT button{}; // the expander's box; empty when the row shows none
    RECT label{};  // the text and its margins
};

// `row` is the index of `visible` in VisibleRows; rows above topRow get a negative top. With
// TVS_LINESATROOT, an item at depth 1 is at level 2: its expander spans x 19 to 38, and a text 50
// pixels wide gives a label from 38 to 94.
RowGeometry GeometryOf(HWND tree, TreeViewData& data, int row, const VisibleRow& visible)
{
    RECT client{};
    GetClientRect(tree, &client);
    const int height = RowHeight(tree);
    const int top = (row - data.topRow) * height;
    const int level = LevelOf(tree, visible.depth);
    const Item& item = data.items.at(visible.id);
    const int left = level * kIndent;

    RowGeometry geometry;
    geometry.row = {0, top, client.right, top + height};
    // At level 0 there is no indent to hold an expander, so top-level items show one only with
    // TVS_LINESATROOT.
    if ((StyleOf(tree) & TVS_HASBUTTONS) != 0 && level > 0 && HasButton(item))
        geometry.button = {left - kIndent, top, left, top + height};
    geometry.label = {left, top, left + MeasureWidth(tree, item.text) + 2 * kTextMargin, top + height};
    return geometry;
}

// Gives 0 when the tree is gone, which reads like consent, so callers must look the tree up again
// before changing it.
LRESULT NotifyExpansion(HWND tree, ItemId id, UINT code, UINT action)
{
    TreeViewData* data = DataOf(tree);
    if (data == nullptr)
        return 0;
    NMTREEVIEWA info{};
    info.action = action;
    info.itemNew = Describe(*data, id);
    return SendNotify(tree, info, code);
}

// The id must name an item of this tree, which Expand has checked.
BOOL Collapse(HWND tree, ItemId id, bool byMessage)
{
    TreeViewData* data = DataOf(tree);
    Item* item = ItemOf(*data, id);
    if (!item->expanded)
        return FALSE;
    // Open sets expandedOnce together with expanded, so an item opened there is collapsed by
    // TVM_EXPAND without notice.
    const bool notify = !byMessage || !item->expandedOnce;
    if (notify && NotifyExpansion(tree, id, TVN_ITEMEXPANDINGA, TVE_COLLAPSE) != 0)
        return FALSE;
    data = DataOf(tree);
    item = data != nullptr ? ItemOf(*data, id) : nullptr;
    if (item == nullptr || !item->expanded)
        return FALSE;
    item->expanded = false;
    // Fewer rows remain, so the old topRow may lie past what there is to show.
    ClampScroll(tree, *data);
    Changed(tree);
    // The selection never stays hidden: it moves up to the item that hides it.
    if (IsAncestor(*data, id, data->selection))
        Select(tree, id, TVC_UNKNOWN);
    // Select may have run the parent's code, so `data` and `item` are not used from here on;
    // NotifyExpansion finds the tree anew.
    if (notify)
        NotifyExpansion(tree, id, TVN_ITEMEXPANDEDA, TVE_COLLAPSE);
    return TRUE;
}

// The parent is told before the item opens, so that it can insert the children then.
BOOL Open(HWND tree, ItemId id, bool byMessage)
{
    TreeViewData* data = DataOf(tree);
    Item* item = ItemOf(*data, id);
    if (item->expanded)
        return TRUE;
    if (!HasButton(*item))
        return FALSE;
    const bool notify = !byMessage || !item->expandedOnce;
    if (notify && NotifyExpansion(tree, id, TVN_ITEMEXPANDINGA, TVE_EXPAND) != 0)
        return FALSE;
    data = DataOf(tree);
    item = data != nullptr ? ItemOf(*data, id) : nullptr;
    // Announced children that were not inserted leave the item closed and expandedOnce unchanged,
    // so a later attempt can ask the parent again.
    if (item == nullptr || item->children.empty())
        return FALSE;
    // The parent's handler opened the item itself; nothing is left to do or to announce here.
    if (item->expanded)
        return TRUE;
    item->expanded = true;
    item->expandedOnce = true;
    if (!byMessage) {
        // The person opened it to see what is inside: as much as fits comes into view, the item
        // itself staying at the top at least.
        EnsureVisible(tree, *data, item->children.back());
        // Comes second so that the item wins when it and its last child do not fit on one page.
        EnsureVisible(tree, *data, id);
    }
    Changed(tree);
    if (notify)
        NotifyExpansion(tree, id, TVN_ITEMEXPANDEDA, TVE_EXPAND);
    return TRUE;
}

} // namespace

// A snapshot built at each call: its indexes go stale once an item is inserted, opened or
// collapsed.
std::vector<VisibleRow> VisibleRows(TreeViewData& data)
{
    std::vector<VisibleRow> rows;
    AddRows(data, kRoot, 0, rows);
    return rows;
}

int RowOf(const std::vector<VisibleRow>& rows, ItemId id)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const VisibleRow& row) { return row.id == id; });
    return id != kRoot && found != rows.end() ? int(found - rows.begin()) : -1;
}

int RowHeight(HWND tree)
{
    return display::Driver().MeasureFont(gdi::SpecOf(Find(tree)->font)).height + kRowPadding;
}

int CountPerPage(HWND tree)
{
    RECT client{};
    GetClientRect(tree, &client);
    return itemview::RowsPerPage(int(client.bottom), RowHeight(tree));
}

int MeasureWidth(HWND tree, std::string_view text)
{
    return gdi::MeasureText(Find(tree)->font, text).cx;
}

// Moves topRow only and opens nothing: for kRoot or an item under a collapsed parent the scroll
// position stays, so Reveal has to come first.
void EnsureVisible(HWND tree, TreeViewData& data, ItemId id)
{
    const int row = RowOf(VisibleRows(data), id);
    if (row < 0)
        return;
    data.topRow = itemview::TopToShow(data.topRow, row, CountPerPage(tree));
}

void ClampScroll(HWND tree, TreeViewData& data)
{
    const int count = int(VisibleRows(data).size());
    data.topRow = itemview::ClampTop(data.topRow, count, CountPerPage(tree));
}

Hit HitTest(HWND tree, TreeViewData& data, POINT point)
{
    RECT client{};
    GetClientRect(tree, &client);
    UINT outside = 0;
    if (point.y < 0)
        outside |= TVHT_ABOVE;
    else if (point.y >= client.bottom)
        outside |= TVHT_BELOW;
    if (point.x < 0)
        outside |= TVHT_TOLEFT;
    else if (point.x >= client.right)
        outside |= TVHT_TORIGHT;
    if (outside != 0)
        return {kRoot, outside};

    const std::vector<VisibleRow> rows = VisibleRows(data);
    // The point is inside the client area here, so y is not negative. With topRow 3, rows 20 high
    // and y 45, this is row 5.
    const int row = data.topRow + int(point.y) / RowHeight(tree);
    if (row >= int(rows.size()))
        return {kRoot, TVHT_NOWHERE};
    const VisibleRow& visible = rows[std::size_t(row)];
    const RowGeometry geometry = GeometryOf(tree, data, row, visible);
    if (PtInRect(&geometry.label, point))
        return {visible.id, TVHT_ONITEMLABEL};
    // The expander ends where the label begins, and PtInRect leaves out the right edge, so no
    // point is in both. An empty box contains no point.
    if (PtInRect(&geometry.button, point))
        return {visible.id, TVHT_ONITEMBUTTON};
    return {visible.id, point.x < geometry.label.left ? TVHT_ONITEMINDENT : TVHT_ONITEMRIGHT};
}

BOOL GetItemRect(HWND tree, bool textOnly, RECT* rect)
{
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    TreeViewData* data = DataOf(tree);
    if (rect == nullptr)
        return FALSE;
    HTREEITEM handle = nullptr;
    // The handle must be read before the rectangle is overwritten; copying bytes avoids reading a
    // RECT through a pointer of another type.
    std::memcpy(&handle, rect, sizeof handle);
    if (ItemOf(*data, handle) == nullptr)
        return FALSE;
    const std::vector<VisibleRow> rows = VisibleRows(*data);
    const int row = RowOf(rows, reinterpret_cast<ItemId>(handle));
    // Only an item under a collapsed parent fails here; one scrolled out of view still gets its
    // rectangle.
    if (row < 0)
        return FALSE;
    const RowGeometry geometry = GeometryOf(tree, *data, row, rows[std::size_t(row)]);
    *rect = textOnly ? geometry.label : geometry.row;
    return TRUE;
}

HTREEITEM HitTestMessage(HWND tree, TVHITTESTINFO* info)
{
    if (info == nullptr)
        return nullptr;
    const Hit hit = HitTest(tree, *DataOf(tree), info->pt);
    info->flags = hit.flags;
    info->hItem = HandleOf(hit.id);
    return info->hItem;
}

BOOL Expand(HWND tree, ItemId id, UINT action, bool byMessage)
{
    TreeViewData* data = DataOf(tree);
    const Item* item = data != nullptr ? ItemOf(*data, id) : nullptr;
    if (item == nullptr)
        return FALSE;
    // Bits outside the mask are ignored. Opening an open item gives TRUE, collapsing a closed one
    // FALSE.
    switch (action & TVE_ACTIONMASK) {
    case TVE_COLLAPSE:
        return Collapse(tree, id, byMessage);
    case TVE_EXPAND:
        return Open(tree, id, byMessage);
    case TVE_TOGGLE:
        return item->expanded ? Collapse(tree, id, byMessage) : Open(tree, id, byMessage);
    default:
        return FALSE;
    }
}

bool Reveal(HWND tree, ItemId id)
{
    TreeViewData* data = DataOf(tree);
    std::vector<ItemId> ancestors;
    for (const Item* item = ItemOf(*data, id); item != nullptr && item->parent != kRoot; item = ItemOf(*data, item->parent))
        ancestors.push_back(item->parent);
    // Gathered from the nearest ancestor up, opened from the outermost down. Passing true for
    // byMessage keeps ancestors opened before silent and avoids the scrolling Open does for the
    // person.
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
        if (!Expand(tree, *ancestor, TVE_EXPAND, true))
            return false;
    return true;
}

BOOL Select(HWND tree, ItemId id, UINT cause)
{
    TreeViewData* data = DataOf(tree);
    if (data == nullptr || (id != kRoot && ItemOf(*data, id) == nullptr))
        return FALSE;
    // Selecting the current item again sends no selection notifications; it only brings the item
    // back into view.
    if (data->selection == id) {
        if (id != kRoot && Reveal(tree, id) && DataOf(tree) != nullptr)
            EnsureVisible(tree, *DataOf(tree), id);
        return TRUE;
    }
    NMTREEVIEWA info{};
    info.action = cause;
    info.itemOld = Describe(*data, data->selection);
    info.itemNew = Describe(*data, id);
    // A nonzero answer refuses the change, and the old selection stays.
    if (SendNotify(tree, info, TVN_SELCHANGINGA) != 0)
        return FALSE;
    data = DataOf(tree);
    if (data == nullptr || (id != kRoot && ItemOf(*data, id) == nullptr))
        return FALSE;
    // Read after the notification, as the parent's handler may have moved the selection meanwhile.
    const ItemId old = data->selection;
    data->selection = id;
    // The result is not needed: if an ancestor stays closed the item is still selected, and
    // EnsureVisible finds no row and leaves the scrolling alone.
    if (id != kRoot)
        Reveal(tree, id);
    data = DataOf(tree);
    if (data == nullptr)
        return FALSE;
    EnsureVisible(tree, *data, data->selection);
    Changed(tree);
    // A selection made while the parent heard of the expansions above has told it already.
    if (data->selection != id)
        return TRUE;
    // Described afresh, since the states and possibly the old item have changed since
    // TVN_SELCHANGINGA.
    info.itemOld = Describe(*data, old);
    info.itemNew = Describe(*data, id);
    SendNotify(tree, info, TVN_SELCHANGEDA);
    return TRUE;
}

} // namespace tarnwick::user::treeview
