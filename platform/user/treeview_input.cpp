#include "platform/user/treeview_data.h"

#include "platform/user/keyboard.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::user::treeview {
namespace {

// Where an up, down, home, end or page key moves the selection among the rows; -1 for another
// key. With nothing selected, every one of them starts at the first row.
int TargetOf(HWND tree, int current, int last, UINT key)
{
    const int page = CountPerPage(tree) - 1;
    switch (key) {
    case VK_UP:
        return current < 0 ? 0 : std::max(0, current - 1);
    case VK_DOWN:
        return current < 0 ? 0 : std::min(last, current + 1);
    case VK_PRIOR:
        return current < 0 ? 0 : std::max(0, current - std::max(1, page));
    case VK_NEXT:
        return current < 0 ? 0 : std::min(last, current + std::max(1, page));
    case VK_HOME:
        return 0;
    case VK_END:
        return last;
    default:
        return -1;
    }
}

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

char Folded(char ch)
{
    return char(std::tolower(static_cast<unsigned char>(ch)));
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
    const int target = TargetOf(tree, RowOf(rows, data->selection), int(rows.size()) - 1, key);
    if (target >= 0)
        Select(tree, rows[std::size_t(target)].id, TVC_BYKEYBOARD);
}

// A typed character moves to the next row whose text starts with it, going round past the end.
// FIXME: Windows also finds items by several characters typed quickly one after another; that
// needs a timer the model does not have.
void OnChar(HWND tree, char typed)
{
    TreeViewData* data = DataOf(tree);
    const std::vector<VisibleRow> rows = VisibleRows(*data);
    const int count = int(rows.size());
    if (static_cast<unsigned char>(typed) <= ' ' || typed == 0x7F || count == 0)
        return;
    const int current = RowOf(rows, data->selection);
    for (int step = 1; step <= count; ++step) {
        const ItemId id = rows[std::size_t((current + step + count) % count)].id;
        const std::string& text = data->items.at(id).text;
        if (!text.empty() && Folded(text.front()) == Folded(typed)) {
            Select(tree, id, TVC_BYKEYBOARD);
            return;
        }
    }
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
