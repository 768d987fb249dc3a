/*
 * Implements the tree-view control's messages over a map of items keyed by id. An invisible root
 * item holds the top level, and each item lists its children's ids in order, so the tree's shape
 * lives in those lists and in the parent ids. The window procedure first offers a message to the
 * handling shared with other item views, then turns the TVM_ messages into calls on the helpers
 * here. Changes to items or scrolling end in Changed, which has the control drawn again. The
 * functions at the end give a read-only view of the rows, selection and measures.
 */
#include "platform/user/treeview_data.h"

#include "platform/base/codepage.h"
#include "platform/base/textcopy.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace tarnwick::user::treeview {
namespace {

// The person moved the scroll bar: the first row shown follows, within what there is to show.
LRESULT OnVScroll(HWND tree, WORD request, int position)
{
    TreeViewData* data = DataOf(tree);
    // A page is one row less than fits, so one row stays in sight as a link: with 10 rows per page
    // it moves by 9. The minimum of 1 keeps paging working in a very small tree.
    const int page = std::max(1, CountPerPage(tree) - 1);
    int top = data->topRow;
    switch (request) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = position; break;
    case SB_TOP: top = 0; break;
    // This is one past the last row, and line or page steps may also leave the range; ClampScroll
    // below brings the value back.
    case SB_BOTTOM: top = int(VisibleRows(*data).size()); break;
    default: return 0;
    }
    data->topRow = top;
    ClampScroll(tree, *data);
    Changed(tree);
    return 0;
}

LRESULT TreeViewWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// The text value by which a caller asks the parent for a text; refused, as texts are kept.
const LPSTR kTextCallback = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

// Handles are unique in the process, so that one tree never takes another tree's item for its own.
ItemId nextItemId = 1;

ItemId IdOf(HTREEITEM handle)
{
    // A handle is the id itself in pointer form, not an address. It must not be dereferenced, and
    // whether it names an item is decided by looking it up in the map.
    return reinterpret_cast<ItemId>(handle);
}

// The parent named by an insertion: null and TVI_ROOT both name the invisible root.
Item* ParentOf(TreeViewData& data, HTREEITEM handle, ItemId& id)
{
    id = handle == nullptr || handle == TVI_ROOT ? kRoot : IdOf(handle);
    const auto found = data.items.find(id);
    return found != data.items.end() ? &found->second : nullptr;
}

// Windows sorts texts without regard to letter case; equal texts keep their order of insertion.
bool SortsBefore(std::string_view left, std::string_view right)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // letters above 127 have where char is signed.
    const auto folded = [](char ch) { return std::tolower(static_cast<unsigned char>(ch)); };
    const auto mismatch = std::mismatch(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](char a, char b) { return folded(a) == folded(b); });
    // One text ran out without a difference, so the shorter comes first: "Car" sorts before
    // "Cart". Equal texts give false in both directions, as a strict ordering requires.
    if (mismatch.first == left.end() || mismatch.second == right.end())
        return mismatch.first == left.end() && mismatch.second != right.end();
    return folded(*mismatch.first) < folded(*mismatch.second);
}

// Where among the parent's children the new item goes; -1 for a sibling that is not one.
int InsertionIndex(TreeViewData& data, const Item& parent, HTREEITEM after, std::string_view text)
{
    const auto& siblings = parent.children;
    if (after == TVI_FIRST)
        return 0;
    // An insertion that names no place goes to the end, like TVI_LAST.
    if (after == nullptr || after == TVI_LAST)
        return int(siblings.size());
    if (after == TVI_SORT) {
        // The upper bound lies behind equal texts: with "Alpha" and "beta" present, "BETA" gets
        // index 2. The binary search expects the siblings to be in sorted order already.
        const auto at = std::upper_bound(siblings.begin(), siblings.end(), text, [&](std::string_view key, ItemId id) {
            return SortsBefore(key, data.items.at(id).text);
        });
        return int(at - siblings.begin());
    }
    const auto sibling = std::find(siblings.begin(), siblings.end(), IdOf(after));
    // The new item goes directly behind the named sibling, so a sibling at index 0 gives 1. An
    // item that exists under another parent is not found here and gives -1.
    return sibling != siblings.end() ? int(sibling - siblings.begin()) + 1 : -1;
}

HTREEITEM InsertItem(HWND tree, const TVINSERTSTRUCTA* insert)
{
    TreeViewData* data = DataOf(tree);
    if (insert == nullptr)
        return nullptr;
    const TVITEMA& source = insert->item;
    const bool hasText = (source.mask & TVIF_TEXT) != 0 && source.pszText != nullptr;
    // Callbacks for text or child count are refused before anything is changed, because the tree
    // stores both values itself.
    if ((hasText && source.pszText == kTextCallback)
        || ((source.mask & TVIF_CHILDREN) != 0 && source.cChildren == I_CHILDRENCALLBACK))
        return nullptr;
    ItemId parentId = kRoot;
    Item* parent = ParentOf(*data, insert->hParent, parentId);
    if (parent == nullptr)
        return nullptr;
    const std::string text = hasText ? source.pszText : "";
    // The place is worked out before an id is used up or the tree is touched, so a refused
    // insertion leaves no trace.
    const int index = InsertionIndex(*data, *parent, insert->hInsertAfter, text);
    if (index < 0)
        return nullptr;

    Item item;
    item.text = text;
    item.param = (source.mask & TVIF_PARAM) != 0 ? source.lParam : 0;
    item.parent = parentId;
    // Lets a parent show a button before it has children, so that a program can add them when the
    // item is first expanded.
    item.announcedChildren = (source.mask & TVIF_CHILDREN) != 0 && source.cChildren > 0;
    // Ids count up and are shared by the trees of the process; the id enters the parent's list and
    // the item map together, and both must agree.
    const ItemId id = nextItemId++;
    parent->children.insert(parent->children.begin() + index, id);
    data->items.emplace(id, std::move(item));
    Changed(tree);
    return HandleOf(id);
}

BOOL GetItem(HWND tree, TVITEMA* target)
{
    TreeViewData* data = DataOf(tree);
    if (target == nullptr)
        return FALSE;
    const Item* item = ItemOf(*data, target->hItem);
    if (item == nullptr)
        return FALSE;
    const ItemId id = IdOf(target->hItem);
    // A negative buffer size is taken as 0, since converting it to size_t would give a huge one.
    if ((target->mask & TVIF_TEXT) != 0)
        CopyWholeChars(item->text, target->pszText, std::size_t(std::max(0, target->cchTextMax)));
    // State bits outside the caller's mask come back as 0.
    if ((target->mask & TVIF_STATE) != 0)
        target->state = StateOf(*data, id) & target->stateMask;
    if ((target->mask & TVIF_PARAM) != 0)
        target->lParam = item->param;
    if ((target->mask & TVIF_CHILDREN) != 0)
        target->cChildren = HasButton(*item) ? 1 : 0;
    // Items keep no image numbers, so both image fields are answered with 0.
    if ((target->mask & TVIF_IMAGE) != 0)
        target->iImage = 0;
    if ((target->mask & TVIF_SELECTEDIMAGE) != 0)
        target->iSelectedImage = 0;
    return TRUE;
}

// The states are the tree's own: selection goes through TVM_SELECTITEM and expansion through
// TVM_EXPAND, so TVIF_STATE changes nothing here.
BOOL SetItem(HWND tree, const TVITEMA* source)
{
    TreeViewData* data = DataOf(tree);
    if (source == nullptr)
        return FALSE;
    Item* item = ItemOf(*data, source->hItem);
    if (item == nullptr)
        return FALSE;
    const bool setsText = (source->mask & TVIF_TEXT) != 0;
    const bool setsChildren = (source->mask & TVIF_CHILDREN) != 0;
    // The refusal comes before the first assignment, so a rejected call leaves the item unchanged.
    if ((setsText && source->pszText == kTextCallback) || (setsChildren && source->cChildren == I_CHILDRENCALLBACK))
        return FALSE;
    // A null text with TVIF_TEXT set clears the item's text.
    if (setsText)
        item->text = source->pszText != nullptr ? source->pszText : "";
    if ((source->mask & TVIF_PARAM) != 0)
        item->param = source->lParam;
    if (setsChildren)
        item->announcedChildren = source->cChildren > 0;
    Changed(tree);
    return TRUE;
}

// A sibling at `offset` places from the item, or kRoot past either end.
ItemId SiblingOf(TreeViewData& data, ItemId id, int offset)
{
    // The id must be that of an existing item other than the root, as `at` throws for an unknown
    // one; NextItem checks this beforehand.
    const auto& siblings = data.items.at(data.items.at(id).parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), id) - siblings.begin() + offset;
    // With three siblings, the last is at index 2, so an offset of 1 gives 3, which is out of
    // range and yields kRoot.
    return at >= 0 && at < std::ptrdiff_t(siblings.size()) ? siblings[std::size_t(at)] : kRoot;
}

// A neighbour among the rows shown; kRoot for an item that is not shown or has none there.
ItemId VisibleNeighbour(TreeViewData& data, ItemId id, int offset)
{
    // The rows are listed afresh for the call. They cover what expansion shows, whether or not it
    // is scrolled into view.
    const std::vector<VisibleRow> rows = VisibleRows(data);
    const int row = RowOf(rows, id);
    if (row < 0 || row + offset < 0 || row + offset >= int(rows.size()))
        return kRoot;
    return rows[std::size_t(row + offset)].id;
}

ItemId NextItem(TreeViewData& data, UINT relation, HTREEITEM handle)
{
    // These relations concern the tree as a whole, so the handle is ignored. The remaining ones
    // start from an item and are settled in the second switch.
    switch (relation) {
    case TVGN_ROOT:
        return data.items.at(kRoot).children.empty() ? kRoot : data.items.at(kRoot).children.front();
    case TVGN_CARET:
        return data.selection;
    case TVGN_FIRSTVISIBLE: {
        const std::vector<VisibleRow> rows = VisibleRows(data);
        // topRow is an index into the visible rows; the check covers an empty tree, where row 0
        // does not exist.
        return data.topRow < int(rows.size()) ? rows[std::size_t(data.topRow)].id : kRoot;
    }
    // This is the last row of the expanded tree, not the last one that fits in the window.
    case TVGN_LASTVISIBLE: {
        const std::vector<VisibleRow> rows = VisibleRows(data);
        return rows.empty() ? kRoot : rows.back().id;
    }
    case TVGN_DROPHILITE:
        // There is no drag and drop, so no item is ever its target.
        return kRoot;
    default:
        break;
    }
    const ItemId id = handle == TVI_ROOT ? kRoot : IdOf(handle);
    const Item* item = ItemOf(data, id);
    // ItemOf answers null for the root, so the root is fetched directly when the first top-level
    // item is asked for. The other relations have no meaning for the root and fall to the null
    // check.
    if (relation == TVGN_CHILD && (handle == nullptr || handle == TVI_ROOT))
        item = &data.items.at(kRoot);
    if (item == nullptr)
        return kRoot;
    switch (relation) {
    case TVGN_CHILD:
        return item->children.empty() ? kRoot : item->children.front();
    case TVGN_PARENT:
        return item->parent;
    case TVGN_NEXT:
        return SiblingOf(data, id, 1);
    case TVGN_PREVIOUS:
        return SiblingOf(data, id, -1);
    case TVGN_NEXTVISIBLE:
        return VisibleNeighbour(data, id, 1);
    case TVGN_PREVIOUSVISIBLE:
        return VisibleNeighbour(data, id, -1);
    default:
        return kRoot;
    }
}

BOOL SelectItem(HWND tree, UINT relation, HTREEITEM handle)
{
    TreeViewData* data = DataOf(tree);
    const ItemId id = IdOf(handle);
    // A null handle passes and reaches Select for TVGN_CARET; a handle that names no item of this
    // tree is refused.
    if (handle != nullptr && ItemOf(*data, handle) == nullptr)
        return FALSE;
    constexpr UINT kNoSingleExpand = 0x8000; // a style of selection the tree always has
    // The flag is masked off first, so TVGN_CARET with or without it takes the same path.
    switch (relation & ~kNoSingleExpand) {
    case TVGN_CARET:
        return Select(tree, id, TVC_UNKNOWN);
    case TVGN_FIRSTVISIBLE: {
        // Reveal has to come first, because an item beneath a collapsed parent has no row that
        // could become the top one.
        if (handle == nullptr || !Reveal(tree, id))
            return FALSE;
        data = DataOf(tree);
        data->topRow = RowOf(VisibleRows(*data), id);
        // Near the end of the tree the item may not be able to stand at the top, as the scroll
        // position is held within what there is to show.
        ClampScroll(tree, *data);
        Changed(tree);
        return TRUE;
    }
    case TVGN_DROPHILITE:
        // FIXME: drag and drop is not supported, so no item can be shown as its target.
        return FALSE;
    default:
        return FALSE;
    }
}

LRESULT GetItemState(HWND tree, HTREEITEM handle, UINT mask)
{
    TreeViewData* data = DataOf(tree);
    return ItemOf(*data, handle) != nullptr ? LRESULT(StateOf(*data, IdOf(handle)) & mask) : 0;
}

// The entries are positional, so their order must match the members of itemview::Handlers. The
// first two hold the scroll position in range again, since the row that may stand at the top
// depends on the size of the rows and of the window.
constexpr itemview::Handlers kHandlers{
    [](HWND tree, HFONT, bool) { ClampScroll(tree, *DataOf(tree)); },
    [](HWND tree) { ClampScroll(tree, *DataOf(tree)); },
    Changed,
    OnKeyDown,
    OnChar,
    [](HWND tree, WPARAM, POINT point, bool doubleClick) { OnButtonDown(tree, point, doubleClick); },
};

LRESULT TreeViewWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without data for this window there is no tree to work on, so the message gets default
    // handling.
    TreeViewData* data = itemview::DataFor<TreeViewData>(handle, message, TreeViewWindowProc);
    if (data == nullptr)
        return DefWindowProcA(handle, message, wParam, lParam);
    // A message answered here does not reach the switch below, so a case added there for a shared
    // message would have no effect.
    if (const std::optional<LRESULT> answer = itemview::OnSharedMessage(handle, message, wParam, lParam, kHandlers))
        return *answer;

    switch (message) {
    case WM_VSCROLL:
        // The thumb position arrives in 16 bits, so a drag cannot name a row beyond 65535.
        return OnVScroll(handle, LOWORD(wParam), HIWORD(wParam));

    case TVM_INSERTITEMA:
        return reinterpret_cast<LRESULT>(InsertItem(handle, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_EXPAND:
        return Expand(handle, IdOf(reinterpret_cast<HTREEITEM>(lParam)), UINT(wParam), true);
    case TVM_GETITEMRECT:
        return GetItemRect(handle, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT:
        // The invisible root is in the map too and is not counted.
        return LRESULT(data->items.size() - 1);
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(HandleOf(NextItem(*data, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_SELECTITEM:
        return SelectItem(handle, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETITEMA:
        return GetItem(handle, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
        return SetItem(handle, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_HITTEST:
        return reinterpret_cast<LRESULT>(HitTestMessage(handle, reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_GETITEMSTATE:
        // The item is in wParam and the mask in lParam, unlike the messages above that carry the
        // item in lParam.
        return GetItemState(handle, reinterpret_cast<HTREEITEM>(wParam), UINT(lParam));

    case TVM_DELETEITEM:
        // FIXME: items cannot be deleted yet; they all go with the window.
        return FALSE;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

HTREEITEM HandleOf(ItemId id)
{
    return reinterpret_cast<HTREEITEM>(id);
}

Item* ItemOf(TreeViewData& data, ItemId id)
{
    // The root counts as no item, which keeps callers from reading or changing it through a handle
    // and ends a walk up the parents.
    if (id == kRoot)
        return nullptr;
    const auto found = data.items.find(id);
    return found != data.items.end() ? &found->second : nullptr;
}

Item* ItemOf(TreeViewData& data, HTREEITEM handle)
{
    return ItemOf(data, IdOf(handle));
}

void Changed(HWND tree)
{
    // The display is told of the new content, and the invalidation leads to a WM_PAINT for a tree
    // that paints itself.
    Notify(tree, display::WindowChange::Content);
    InvalidateRect(tree, nullptr, TRUE);
}

LRESULT SendNotify(HWND tree, NMTREEVIEWA& info, UINT code)
{
    return itemview::SendNotify(tree, info.hdr, code);
}

UINT StateOf(const TreeViewData& data, ItemId id)
{
    const auto found = data.items.find(id);
    if (id == kRoot || found == data.items.end())
        return 0;
    // The state is put together on request. Selection is a single id in the tree's data, so two
    // items cannot both report TVIS_SELECTED.
    return (data.selection == id ? TVIS_SELECTED : 0) | (found->second.expanded ? TVIS_EXPANDED : 0)
        | (found->second.expandedOnce ? TVIS_EXPANDEDONCE : 0);
}

TVITEMA Describe(TreeViewData& data, ItemId id)
{
    // Starts from zeros, so an id without an item gives state 0 and lParam 0. The text is not
    // included, and the mask says so.
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = HandleOf(id);
    item.state = StateOf(data, id);
    item.stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (const Item* found = ItemOf(data, id))
        item.lParam = found->param;
    return item;
}

bool HasButton(const Item& item)
{
    return item.announcedChildren || !item.children.empty();
}

bool IsAncestor(TreeViewData& data, ItemId ancestor, ItemId id)
{
    // Walks up from the item and compares each parent. With A over B over C, asking for A above C
    // tests B, then A, and answers true. An item is not its own ancestor, while the root is an
    // ancestor of every item in the tree.
    for (const Item* item = ItemOf(data, id); item != nullptr; item = ItemOf(data, item->parent))
        if (item->parent == ancestor)
            return true;
    return false;
}

} // namespace tarnwick::user::treeview

namespace tarnwick::user {

using treeview::DataOf;

WNDPROC TreeViewProcedure()
{
    return treeview::TreeViewWindowProc;
}

std::vector<TreeRow> GetTreeRows(HWND tree)
{
    std::vector<TreeRow> rows;
    auto* data = DataOf(tree);
    // A window without tree data gives an empty list, and the other getters below likewise return
    // neutral values.
    if (data == nullptr)
        return rows;
    // Rows scrolled out of sight are included, so GetTreeTopRow is needed to know which of them is
    // drawn first.
    for (const treeview::VisibleRow& row : treeview::VisibleRows(*data)) {
        const treeview::Item& item = data->items.at(row.id);
        rows.push_back({treeview::HandleOf(row.id), row.depth, item.text, treeview::HasButton(item), item.expanded});
    }
    return rows;
}

HTREEITEM GetTreeSelection(HWND tree)
{
    const auto* data = DataOf(tree);
    return data != nullptr ? treeview::HandleOf(data->selection) : nullptr;
}

int GetTreeTopRow(HWND tree)
{
    const auto* data = DataOf(tree);
    return data != nullptr ? data->topRow : 0;
}

TreeMetrics GetTreeMetrics(HWND tree)
{
    // The check comes first because RowHeight is meant for a window that is a tree.
    if (DataOf(tree) == nullptr)
        return {};
    return {treeview::RowHeight(tree), treeview::kIndent, treeview::kTextMargin};
}

} // namespace tarnwick::user
