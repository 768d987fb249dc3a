/*
 * Turns each member call into a list-view message sent to m_hWnd and casts the answer back to the
 * member's return type. No row, column or selection is kept here: the control holds it all, so the
 * object must be attached to a list window before these members are of use. Calls that need more
 * than two numbers fill a zeroed LVCOLUMNA or LVITEMA, whose mask tells the control which fields
 * count.
 */
#include "platform/mfc/clistctrl.h"

#include <vector>

BOOL CListCtrl::DeleteColumn(int nCol)
{
    return BOOL(::SendMessageA(m_hWnd, LVM_DELETECOLUMN, WPARAM(nCol), 0));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    column.pszText = const_cast<LPSTR>(lpszHeading);
    // The control reads only fields whose mask bit is set, so for -1 the zero left in cx is
    // ignored. A width of 0 is passed on as a real width.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return int(::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(&column)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // The width travels in the low word with a zero high word, so only 16 bits of cx are sent: 120
    // arrives as 120, -1 as 0xFFFF.
    return BOOL(::SendMessageA(m_hWnd, LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(WORD(cx), 0)));
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return int(::SendMessageA(m_hWnd, LVM_GETCOLUMNWIDTH, WPARAM(nCol), 0));
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEMA item{};
    // The caller's mask decides which of the fields below take effect; the others are copied but
    // ignored.
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return int(::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    // With LVIF_TEXT alone, the four zeros are fillers that the control does not read.
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // This message takes the row from wParam and reads only the sub-item and text, so mask and
    // iItem stay zero.
    LVITEMA item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return BOOL(::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return DWORD_PTR(item.lParam);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // Naming only LVIF_PARAM leaves the row's text, image and state as they were.
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = LPARAM(dwData);
    return BOOL(::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grow the buffer until the text fits with room to spare, so nothing was cut.
    std::vector<char> buffer(256);
    for (;;) {
        LVITEMA item{};
        item.iSubItem = nSubItem;
        item.pszText = buffer.data();
        item.cchTextMax = int(buffer.size());
        // The answer counts the bytes copied, without the terminator.
        const auto length = std::size_t(::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
        // With 256 bytes, a length up to 254 is accepted. A length of 255 may be an exact fit or a
        // cut text, so it is read again with 512.
        if (length + 1 < buffer.size())
            return CString(buffer.data(), int(length));
        buffer.resize(buffer.size() * 2);
    }
}

BOOL CListCtrl::DeleteAllItems()
{
    return BOOL(::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

int CListCtrl::GetItemCount() const
{
    return int(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    // The search begins after nItem, so -1 starts it at the first row; an answer of -1 means that
    // no row matched.
    return int(::SendMessageA(m_hWnd, LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(WORD(nFlags), 0)));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item{};
    // Only bits set in nMask change: a state of 0 with LVIS_SELECTED as the mask deselects the row
    // and leaves its focus alone.
    item.state = nState;
    item.stateMask = nMask;
    return BOOL(::SendMessageA(m_hWnd, LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    return int(::SendMessageA(m_hWnd, LVM_SETSELECTIONMARK, 0, LPARAM(iIndex)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return UINT(::SendMessageA(m_hWnd, LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
}

HWND CListCtrl::EditLabel(int nItem)
{
    return reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_EDITLABELA, WPARAM(nItem), 0));
}

HWND CListCtrl::GetEditControl() const
{
    return reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
}
