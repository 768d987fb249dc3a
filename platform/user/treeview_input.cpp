#include "platform/user/treeview_data.h"

#include "platform/user/itemview.h"
#include "platform/user/keyboard.h"

namespace tarnwick::user::treeview {
namespace {

// Right opens a closed item, and on an open one goes down to its first child.
void OnRight(HWND tree, TreeViewData& data)
{
    const Item* item = ItemOf(data, data.selection);
    if (item == nullptr)
        return;
    if (!item->expanded)
        Expand(tree, data.selection, TVE_EXPAND, false);
    else if (!item->children.empty())
        Select(tree, item->children.front(), TVC_BYKEYBOARD);
}

// Left closes an open item, and on a closed one goes up to its parent.
void OnLeft(HWND tree, TreeViewData& data)
{
    const Item* item = ItemOf(data, data.selection);
    if (item == nullptr)
        return;
    if (item->expanded)
        Expand(tree, data.selection, TVE_COLLAPSE, false);
    else if (item->parent != kRoot)
        Select(tree, item->parent, TVC_BYKEYBOARD);
}

} // namespace

void OnKeyDown(HWND tree, UINT key)
{
    TreeViewData* data = DataOf(tree);
    if (key == VK_RIGHT) {
        OnRight(tree, *data);
        return;
    }
    if (key == VK_LEFT) {
        OnLeft(tree, *data);
        return;
    }
    const std::vector<VisibleRow> rows = VisibleRows(*data);
    if (rows.empty())
        return;
    const int target = itemview::MoveTarget({int(rows.size()), RowOf(rows, data->selection), data->topRow, CountPerPage(tree)}, key);
    if (target >= 0)
        Select(tree, rows[std::size_t(target)].id, TVC_BYKEYBOARD);
}

void OnChar(HWND tree, char typed)
{
    TreeViewData* data = DataOf(tree);
    const std::vector<VisibleRow> rows = VisibleRows(*data);
    const int row = data->typeAhead.Find(typed, GetTickCount(), RowOf(rows, data->selection), int(rows.size()),
                                         [&](int row) { return std::string_view(data->items.at(rows[std::size_t(row)].id).text); });
    if (row >= 0)
        Select(tree, rows[std::size_t(row)].id, TVC_BYKEYBOARD);
}

// A press on an expander opens or closes its item; a press on a label selects the item, and the
// second press of a double click opens or closes it as well.
void OnButtonDown(HWND tree, POINT point, bool doubleClick)
{
    if (GetFocus() != tree)
        SetFocus(tree);
    TreeViewData* data = DataOf(tree);
    if (data == nullptr)
        return;
    const Hit hit = HitTest(tree, *data, point);
    if (hit.flags == TVHT_ONITEMBUTTON) {
        Expand(tree, hit.id, TVE_TOGGLE, false);
        return;
    }
    if (hit.flags != TVHT_ONITEMLABEL)
        return;
    Select(tree, hit.id, TVC_BYMOUSE);
    if (doubleClick)
        Expand(tree, hit.id, TVE_TOGGLE, false);
}

} // namespace tarnwick::user::treeview
