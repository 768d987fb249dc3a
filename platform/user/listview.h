#pragma once

// The report-view list control, window class "SysListView32": columns with headers, rows of
// texts kept in insertion order, multiple selection with a focused row, keyboard and mouse
// navigation, column sizing, and in-place editing of a row's label through a child Edit.
//
// The control always shows the report view, whatever LVS_TYPEMASK asks. Rows carry texts, the
// owner's item data (LVIF_PARAM) and the states LVIS_SELECTED, LVIS_FOCUSED, LVIS_CUT and
// LVIS_DROPHILITED; images, indents, groups, sorting styles and owner data are not kept, and the
// matching LVITEM and LVCOLUMN members are ignored.
//
// The parent hears of label editing (LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT), of header clicks
// (LVN_COLUMNCLICK), is asked for each shown cell's text colour (NM_CUSTOMDRAW) and for what a
// cell means beyond its text when a display describes it (LVN_GETINFOTIPA). FIXME:
// LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS and the
// other NM_ codes are not sent.

#include "platform/user/window.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr LPCSTR WC_LISTVIEWA = "SysListView32";
inline constexpr LPCSTR WC_LISTVIEW = WC_LISTVIEWA;

// Styles.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Messages.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_GETSTRINGWIDTHA = LVM_FIRST + 17;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_EDITLABELA = LVM_FIRST + 23;
inline constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
inline constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
inline constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
inline constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
inline constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;

// Notifications, sent to the parent as WM_NOTIFY.
inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
inline constexpr UINT LVN_BEGINLABELEDITA = LVN_FIRST - 5;
inline constexpr UINT LVN_ENDLABELEDITA = LVN_FIRST - 6;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_GETINFOTIPA = LVN_FIRST - 57;
inline constexpr UINT LVN_GETINFOTIP = LVN_GETINFOTIPA;
inline constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
inline constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;

// Custom drawing: the list asks its parent before it shows rows, each row and each cell.
inline constexpr UINT NM_FIRST = 0u;
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_SUBITEM = 0x00020000;

inline constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
inline constexpr LRESULT CDRF_NEWFONT = 0x00000002;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
inline constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;

inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_FOCUS = 0x0010;

inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec; // the row
    UINT uItemState;
    LPARAM lItemlParam;   // the row's item data
};

// The parent may change clrText (answering CDRF_NEWFONT); clrTextBk is not shown.
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

// The parent writes what the cell means beyond its text into pszText (at most cchTextMax bytes
// with the terminator), or leaves it empty.
struct NMLVGETINFOTIPA {
    NMHDR hdr;
    DWORD dwFlags;
    LPSTR pszText;
    int cchTextMax;
    int iItem;
    int iSubItem; // the column's cell the display asks about
    LPARAM lParam;
};
using LPNMLVGETINFOTIPA = NMLVGETINFOTIPA*;
using NMLVGETINFOTIP = NMLVGETINFOTIPA;
inline constexpr int INFOTIPSIZE = 1024;

// LVM_GETNEXTITEM: the relation to the start row and the states the row must have.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_CUT = 0x0004;
inline constexpr UINT LVNI_DROPHILITED = 0x0008;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVNI_TOLEFT = 0x0400;
inline constexpr UINT LVNI_TORIGHT = 0x0800;

// LVITEM members in use.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_INDENT = 0x0010;

// Row states.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;

// LVCOLUMN members in use, and the column alignments.
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x0003;

// LVM_SETCOLUMNWIDTH's sizing widths.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// LVM_GETITEMRECT and LVM_GETSUBITEMRECT: which part of a row.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

// LVM_SUBITEMHITTEST results.
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;

// A text the parent would supply on request; not supported, so a row given it is refused.
inline const LPSTR LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
    int cxMin;
    int cxDefault;
    int cxIdeal;
};
using LVCOLUMN = LVCOLUMNA;
using LV_COLUMN = LVCOLUMNA;
using LPLVCOLUMNA = LVCOLUMNA*;

struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
    int iGroupId;
    UINT cColumns;
    UINT* puColumns;
    int* piColFmt;
    int iGroup;
};
using LVITEM = LVITEMA;
using LV_ITEM = LVITEMA;
using LPLVITEMA = LVITEMA*;

// LVN_BEGINLABELEDIT and LVN_ENDLABELEDIT.
struct NMLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
};
using NMLVDISPINFO = NMLVDISPINFOA;
using LV_DISPINFO = NMLVDISPINFOA;

// LVN_COLUMNCLICK and the other row notifications.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
    int iGroup;
};

namespace tarnwick::user {

// The list's window procedure, for the class registration.
WNDPROC ListViewProcedure();

// What a display driver reads to show a list. Each returns the empty answer (0, -1, an empty
// text, null) for a window that is not a list or an index out of range. A text view stays
// valid until the list next changes.
int GetListRowCount(HWND list);
std::string_view GetListCellText(HWND list, int row, int subItem);

struct ListColumn {
    std::string header;
    int width = 0;              // pixels
    int format = LVCFMT_LEFT;   // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER
    int subItem = 0;            // the row cell the column shows
};
// The columns in display order.
std::vector<ListColumn> GetListColumns(HWND list);

// The colour the parent asks for a cell's text through NM_CUSTOMDRAW, or CLR_DEFAULT for the
// list's own. A display asks as it shows the cell, so a cell costs this only while it is seen.
COLORREF GetListCellTextColor(HWND list, int row, int subItem);
// What the parent says a cell means beyond its text (LVN_GETINFOTIPA), for a screen reader to
// say what a colour shows; empty when it says nothing.
std::string GetListCellInfoTip(HWND list, int row, int subItem);

bool IsListRowSelected(HWND list, int row);
// The first selected row after `row` (-1 to start), or -1; at once when none is selected.
int GetNextSelectedListRow(HWND list, int row);
int GetListFocusRow(HWND list);
// The label editor while an edit is open, else null.
HWND GetListEditor(HWND list);
// The first row shown and how far the columns are scrolled to the left, in pixels.
int GetListTopRow(HWND list);
int GetListScrollX(HWND list);

// The list's geometry in its font, in pixels: the header band at the top of the client area (0
// with LVS_NOCOLUMNHEADER) and each row below it; and the scroll bars its rows and columns need.
struct ListMetrics {
    int headerHeight = 0;
    int rowHeight = 0;
    bool verticalScrollBar = false;
    bool horizontalScrollBar = false;
};
ListMetrics GetListMetrics(HWND list);

} // namespace tarnwick::user
