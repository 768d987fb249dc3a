#pragma once

// CListCtrl: the framework's wrapper of a list control.

#include "platform/mfc/cwnd.h"
#include "platform/user/listview.h"

class CListCtrl : public CWnd {
public:
    // A width of -1 leaves the column without one; a sub-item of -1 binds it to its own index.
    int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;

    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // The whole text, however long.
    CString GetItemText(int nItem, int nSubItem) const;
    // The owner's value kept with a row; 0 for a row that has none or does not exist.
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    // Where the next Shift range starts; returns the mark before.
    int SetSelectionMark(int iIndex);
    // Opens the label editor on the row; returns the editor's window.
    HWND EditLabel(int nItem);
    HWND GetEditControl() const;
};
