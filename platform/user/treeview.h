#pragma once

// The tree control, window class "SysTreeView32": items with a text and a caller's value,
// children inserted when their parent is first expanded, one selected item, keyboard and mouse
// navigation.
//
// Items carry no images, and their texts are kept, never asked of the parent. Insertion with
// LPSTR_TEXTCALLBACKA or I_CHILDRENCALLBACK is refused. Items cannot be deleted one by one; they
// all go with the window, which sends no TVN_DELETEITEMA for them.

#include "platform/user/window.h"

#include <string>
#include <vector>

namespace tarnwick::user {
struct TreeItemTag;
}

// An item of a tree, valid in that tree until the window is destroyed.
using HTREEITEM = tarnwick::user::TreeItemTag*;

inline constexpr LPCSTR WC_TREEVIEWA = "SysTreeView32";
inline constexpr LPCSTR WC_TREEVIEW = WC_TREEVIEWA;

// Styles.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

// Messages.
inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
inline constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
inline constexpr UINT TVM_GETITEM = TVM_GETITEMA;
inline constexpr UINT TVM_SETITEM = TVM_SETITEMA;

// Notifications, sent to the parent as WM_NOTIFY with an NMTREEVIEWA.
inline constexpr UINT TVN_FIRST = 0u - 400u;
inline constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
inline constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
inline constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;

// The places an item is inserted at: under the invisible root, or among its siblings.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFD));

// TVM_EXPAND actions, also the action of TVN_ITEMEXPANDING and TVN_ITEMEXPANDED.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVE_ACTIONMASK = 0x0003;

// TVM_GETNEXTITEM relations; TVGN_CARET and TVGN_FIRSTVISIBLE also serve TVM_SELECTITEM.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

// TVITEMA members in use.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

// Item states the tree reports; TVM_SETITEMA changes none of them.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

// What caused a selection change (NMTREEVIEWA::action of TVN_SELCHANGED).
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

// TVM_HITTEST results.
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;

// A child count the parent would supply on request. Not supported, so an item given it is
// refused, as is an item whose text is LPSTR_TEXTCALLBACKA (declared with the list control).
inline constexpr int I_CHILDRENCALLBACK = -1;

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren; // 1: the item has children, or will have them once expanded; 0: none
    LPARAM lParam;
};
using TVITEM = TVITEMA;
using LPTVITEMA = TVITEMA*;

// The extended item form of Windows is not offered; `item` is the only member.
struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;
using LPTVINSERTSTRUCTA = TVINSERTSTRUCTA*;

struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWA;
using LPNMTREEVIEWA = NMTREEVIEWA*;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

namespace tarnwick::user {

// The tree's window procedure, for the class registration.
WNDPROC TreeViewProcedure();

// What a display driver reads to show a tree. Each gives the empty answer for a window that is
// not a tree.
struct TreeRow {
    HTREEITEM item = nullptr;
    int depth = 0;            // 0 for a top-level item
    std::string text;
    bool hasButton = false;   // the item has, or may have, children: an expander is shown
    bool expanded = false;
};
// The items not hidden under a collapsed parent, top to bottom.
std::vector<TreeRow> GetTreeRows(HWND tree);
HTREEITEM GetTreeSelection(HWND tree);
// The index in GetTreeRows of the first row shown.
int GetTreeTopRow(HWND tree);

// The tree's fixed geometry in its font, in pixels: each row's height, and how far each level
// stands to the right of its parent. The expander of a row at level L (its depth, plus one with
// TVS_LINESATROOT) fills the indent before its label, from (L - 1) * indent to L * indent.
// A label's text stands textMargin inside the label's rectangle, which is what a click selects.
struct TreeMetrics {
    int rowHeight = 0;
    int indent = 0;
    int textMargin = 0;
};
TreeMetrics GetTreeMetrics(HWND tree);

} // namespace tarnwick::user
