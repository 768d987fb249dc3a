#include "app/TarnwickDlg.h"

#include <cstdlib>

namespace {

// The Length of a name still over the limit.
constexpr COLORREF crOverLimit = RGB(204, 0, 0);

} // namespace

LRESULT CTarnwickDlg::OnLabelChanged(WPARAM, LPARAM lParam)
{
    if (m_nEditItem >= 0)
        ShowNameLength(m_nEditItem, ::GetWindowTextLengthA(reinterpret_cast<HWND>(lParam)));
    return 0;
}

void CTarnwickDlg::ShowNameLength(int nItem, int nLength)
{
    CString strLength;
    strLength.Format("%d", nLength);
    m_list.SetItemText(nItem, 1, strLength);
}

BOOL CTarnwickDlg::IsOverLimit(int nItem) const
{
    return UINT(std::atoi(m_list.GetItemText(nItem, 1))) > m_nSearchLimit ? TRUE : FALSE;
}

void CTarnwickDlg::OnCustomDrawResults(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (pDraw->iSubItem == 1 && IsOverLimit(int(pDraw->nmcd.dwItemSpec))) {
            pDraw->clrText = crOverLimit;
            *pResult = CDRF_NEWFONT;
            return;
        }
        break;
    default:
        break;
    }
    *pResult = CDRF_DODEFAULT;
}
