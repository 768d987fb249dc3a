/*
 * Passes each call on as a CB_ message to the control's window, which holds the strings, selection
 * and item data; nothing is cached here. Results are the control's answers cast to the return
 * type, so CB_ERR reaches the caller. Only the CString form of GetLBText does more, combining the
 * length query with the buffer form.
 */
#include "platform/mfc/ccombobox.h"

int CComboBox::AddString(LPCTSTR lpszString)
{
    return int(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return int(::SendMessageA(m_hWnd, CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex)
{
    return int(::SendMessageA(m_hWnd, CB_DELETESTRING, WPARAM(nIndex), 0));
}

void CComboBox::ResetContent()
{
    ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
}

int CComboBox::GetCount() const
{
    return int(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0));
}

int CComboBox::GetCurSel() const
{
    return int(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0));
}

int CComboBox::SetCurSel(int nSelect)
{
    return int(::SendMessageA(m_hWnd, CB_SETCURSEL, WPARAM(nSelect), 0));
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return int(::SendMessageA(m_hWnd, CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int length = GetLBTextLen(nIndex);
    // Stops here because CB_ERR is negative and cannot serve as a buffer length.
    if (length == CB_ERR) {
        rString.Empty();
        return;
    }
    // GetBuffer leaves room for the terminator beyond `length`: a string of 4 characters is copied
    // as 5 bytes, and ReleaseBuffer then sets the length to 4.
    GetLBText(nIndex, rString.GetBuffer(length));
    rString.ReleaseBuffer(length);
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return int(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, WPARAM(nIndex), 0));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return int(::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return DWORD_PTR(::SendMessageA(m_hWnd, CB_GETITEMDATA, WPARAM(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(::SendMessageA(m_hWnd, CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, WPARAM(bShowIt), 0);
}

BOOL CComboBox::GetDroppedState() const
{
    return BOOL(::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
}
