#pragma once

// What the tree control keeps for one window, and the functions its source files share.
// Private to the window model.

#include "platform/user/itemview.h"
#include "platform/user/treeview.h"
#include "platform/user/window_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick::user::treeview {

// An item's id is its handle's value: unique in the process and never reused, so that a handle
// of another tree, or of a tree that is gone, finds nothing. Id 0 is the invisible root that
// holds the top-level items.
using ItemId = std::uintptr_t;
inline constexpr ItemId kRoot = 0;

struct Item {
    std::string text;
    LPARAM param = 0;
    ItemId parent = kRoot;
    std::vector<ItemId> children;  // top to bottom
    bool announcedChildren = false; // cChildren 1: children come when the item is expanded
    bool expanded = false;
    bool expandedOnce = false;      // TVM_EXPAND no longer notifies the parent for this item
};

struct TreeViewData : WindowData {
    // Elements keep their address while others are added, so an Item reference stays good
    // across an insertion made by the parent during a notification.
    std::unordered_map<ItemId, Item> items{{kRoot, Item{}}}; // the root included
    ItemId selection = kRoot;               // kRoot while nothing is selected
    int topRow = 0;                         // index among the visible rows of the first row shown
    itemview::TypeAhead typeAhead;          // items found by typing
};

// A row of the tree: an item not hidden under a collapsed parent.
struct VisibleRow {
    ItemId id = kRoot;
    int depth = 0; // 0 for a top-level item
};

// Geometry in pixels: a row is the font's line height plus kRowPadding high; each level stands
// kIndent to the right of its parent; a label's text stands kTextMargin inside its rectangle.
inline constexpr int kRowPadding = 4;
inline constexpr int kIndent = 19;
inline constexpr int kTextMargin = 3;

// The state of a tree window, or null for a window that is not a tree.
inline TreeViewData* DataOf(HWND tree)
{
    return itemview::DataOf<TreeViewData>(tree, TreeViewProcedure());
}

HTREEITEM HandleOf(ItemId id);
// The item of a handle or id in this tree; null for the root and for anything that is no item here.
Item* ItemOf(TreeViewData& data, HTREEITEM handle);
Item* ItemOf(TreeViewData& data, ItemId id);
// Tells the display that items, selection, expansion or scrolling changed.
void Changed(HWND tree);
// Sends WM_NOTIFY to the tree's parent with the header filled in; the parent's answer.
LRESULT SendNotify(HWND tree, NMTREEVIEWA& info, UINT code);
// The members a notification gives of an item: handle, state and value.
TVITEMA Describe(TreeViewData& data, ItemId id);
UINT StateOf(const TreeViewData& data, ItemId id);
// Whether the item shows an expander: it has children, or has announced them.
bool HasButton(const Item& item);
bool IsAncestor(TreeViewData& data, ItemId ancestor, ItemId id);

// Rows, geometry and scrolling (treeview_view.cpp).
std::vector<VisibleRow> VisibleRows(TreeViewData& data);
// The index of the item's row, or -1 when it is hidden under a collapsed parent.
int RowOf(const std::vector<VisibleRow>& rows, ItemId id);
int RowHeight(HWND tree);
// Rows that fit in the client area, at least 1.
int CountPerPage(HWND tree);
int MeasureWidth(HWND tree, std::string_view text);
void EnsureVisible(HWND tree, TreeViewData& data, ItemId id);
// Keeps the first row shown within what there is to show.
void ClampScroll(HWND tree, TreeViewData& data);

struct Hit {
    ItemId id = kRoot;
    UINT flags = TVHT_NOWHERE;
};
Hit HitTest(HWND tree, TreeViewData& data, POINT point);
// TVM_GETITEMRECT: the item is read from the rectangle's first bytes.
BOOL GetItemRect(HWND tree, bool textOnly, RECT* rect);
HTREEITEM HitTestMessage(HWND tree, TVHITTESTINFO* info);

// Expansion and selection (treeview_view.cpp). `byMessage` marks TVM_EXPAND, which notifies the
// parent only until the item has once been expanded; the person's keys and clicks always do.
BOOL Expand(HWND tree, ItemId id, UINT action, bool byMessage);
// Expands the collapsed ancestors of an item; false when one of them stays collapsed.
bool Reveal(HWND tree, ItemId id);
// Makes the item (kRoot: none) the selection, telling the parent what caused it.
BOOL Select(HWND tree, ItemId id, UINT cause);

// Keyboard and mouse (treeview_input.cpp).
void OnKeyDown(HWND tree, UINT key);
void OnChar(HWND tree, char typed);
void OnButtonDown(HWND tree, POINT point, bool doubleClick);

} // namespace tarnwick::user::treeview
