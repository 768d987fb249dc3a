/*
 * Marks names over the limit and offers the commands for a row. The text of the Length cell is the
 * one source for the judgement: typing in the label editor rewrites it through OnLabelChanged and
 * ShowNameLength, and IsOverLimit reads it back for the red colour, the tip and the Shorten
 * command. The mark therefore follows the name being typed, before any file is renamed.
 * OnContextMenu builds its menu afresh each time, waits for the choice and then runs it.
 */
#include "app/TarnwickDlg.h"

#include "app/ReadableColor.h"
#include "platform/kernel/find.h"
#include "platform/shell/shellapi.h"
#include "platform/user/menu.h"
#include "resources/resource.h"
#include "search/ShortName.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The Length of a name still over the limit.
constexpr COLORREF crOverLimit = RGB(204, 0, 0);

} // namespace

LRESULT CTarnwickDlg::OnLabelChanged(WPARAM, LPARAM lParam)
{
    // A negative index means that no row is being edited, and there is no cell to update.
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
    // A name exactly at the limit is within it: with a limit of 100, a Length of 100 gives FALSE
    // and 101 gives TRUE. An empty cell counts as 0.
    return UINT(std::atoi(m_list.GetItemText(nItem, 1))) > m_nSearchLimit ? TRUE : FALSE;
}

void CTarnwickDlg::OnCustomDrawResults(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    // The list asks in stages, and each answer decides whether the next stage comes: without the
    // request for items, and then for subitems, the Length cell would never be offered for
    // colouring.
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Only the Length column changes colour. CDRF_NEWFONT tells the list to use the changed
        // drawing attributes; other cells fall through to the default.
        if (pDraw->iSubItem == 1 && IsOverLimit(int(pDraw->nmcd.dwItemSpec))) {
            // The list's background is the desktop's; a dark one takes a lighter red.
            pDraw->clrText = ReadableTextColor(crOverLimit, GetSysColor(COLOR_WINDOW));
            *pResult = CDRF_NEWFONT;
            return;
        }
        break;
    default:
        break;
    }
    *pResult = CDRF_DODEFAULT;
}

void CTarnwickDlg::OnGetInfoTipResults(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pTip = reinterpret_cast<NMLVGETINFOTIPA*>(pNMHDR);
    if (pTip->iSubItem == 1 && pTip->cchTextMax > 0 && IsOverLimit(pTip->iItem)) {
        // The size given includes the terminating null, so a long text is cut to fit the list's
        // buffer. For other cells the buffer is left untouched.
        std::snprintf(pTip->pszText, std::size_t(pTip->cchTextMax), "over the limit of %u bytes", m_nSearchLimit);
    }
    *pResult = 0;
}

LRESULT CTarnwickDlg::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    // The message also comes up from the dialog's other controls, which get no menu here.
    if (reinterpret_cast<HWND>(wParam) != m_list.GetSafeHwnd())
        return 0;
    // An empty list still offers undo, which reaches renames of an earlier run.
    const int nItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
    // These macros keep the sign, as screen coordinates are negative on a monitor to the left of
    // or above the main one.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // An lParam of -1 means the menu was asked for from the keyboard and carries no position. With
    // no focused row to place it by, it opens at the list's top left corner.
    if (lParam == -1 && nItem == -1) {
        RECT rcList;
        ::GetWindowRect(m_list.GetSafeHwnd(), &rcList);
        point = {rcList.left, rcList.top};
    } else if (lParam == -1) {
        // From the keyboard: under the focused row's name.
        RECT rcLabel{LVIR_LABEL, 0, 0, 0};
        // The row is scrolled into view first, so that the rectangle lies where it can be seen.
        // LVM_GETITEMRECT reads which part is wanted from the rectangle's left member, set to
        // LVIR_LABEL, and then overwrites it with the result.
        m_list.SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), FALSE);
        m_list.SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(&rcLabel));
        point = {rcLabel.left, rcLabel.bottom};
        ::ClientToScreen(m_list.GetSafeHwnd(), &point);
    }

    const HMENU hMenu = CreatePopupMenu();
    // Commands for one row follow the focused row, while those for the whole list need only some
    // row to exist.
    const UINT nOnRow = nItem != -1 ? MF_ENABLED : MF_GRAYED;
    const UINT nOnRows = m_list.GetItemCount() > 0 ? MF_ENABLED : MF_GRAYED;
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_RENAME, "&Rename\tF2");
    AppendMenuA(hMenu, MF_STRING | (nItem != -1 && IsOverLimit(nItem) ? MF_ENABLED : MF_GRAYED), ID_ROW_SHORTEN, "&Shorten to the limit");
    AppendMenuA(hMenu, MF_STRING | (m_list.GetNextItem(-1, LVNI_SELECTED) != -1 ? MF_ENABLED : MF_GRAYED), ID_ROW_SHORTEN_SELECTED,
                "Shorten se&lected to the limit...\tCtrl+Shift+S");
    AppendMenuA(hMenu, MF_STRING | nOnRows, ID_LIST_SHORTEN_ALL, "Shorten &all to the limit...");
    AppendMenuA(hMenu, MF_STRING, ID_LIST_UNDO, "&Undo last renames\tCtrl+Z");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_COPYPATH, "&Copy full path");
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_OPENFOLDER, "&Open containing folder");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING | nOnRows, ID_LIST_EXPORT, "&Export list...\tCtrl+S");
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the window;
    // 0, for a menu closed without a choice, ends in the default case.
    const UINT nCommand = UINT(TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0, m_hWnd, nullptr));
    DestroyMenu(hMenu);

    switch (nCommand) {
    case ID_ROW_RENAME:
        m_list.EditLabel(nItem);
        break;
    case ID_ROW_SHORTEN:
        ShortenRow(nItem);
        break;
    case ID_ROW_COPYPATH:
        // Folder and name are joined as they stand, so the folder's text has to end with its
        // separator.
        CopyPathsToClipboard({m_list.GetItemText(nItem, 2) + m_list.GetItemText(nItem, 0)});
        break;
    case ID_ROW_OPENFOLDER:
        OpenContainingFolder(nItem);
        break;
    case ID_ROW_SHORTEN_SELECTED:
        ShortenRows(FALSE);
        break;
    case ID_LIST_SHORTEN_ALL:
        ShortenRows(TRUE);
        break;
    case ID_LIST_UNDO:
        UndoLastRenames();
        break;
    case ID_LIST_EXPORT:
        ExportList();
        break;
    default:
        break;
    }
    return 0;
}

void CTarnwickDlg::ShortenRow(int nItem)
{
    const CString strFolder = m_list.GetItemText(nItem, 2);
    // The callback answers whether a name is taken: anything whose attributes can be read counts,
    // a subfolder as well as a file.
    const CString strSuggested = SuggestShortName(m_list.GetItemText(nItem, 0), m_nSearchLimit, [&strFolder](const CString& strName) {
        return GetFileAttributesA(strFolder + strName) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
    });
    if (strSuggested.IsEmpty()) {
        AfxMessageBox("No name within the limit is free in this folder.", MB_OK);
        return;
    }
    // Selected, so that typing replaces the suggestion and RETURN takes it.
    EditRowWith(nItem, strSuggested, 0, strSuggested.GetLength());
}

void CTarnwickDlg::OpenContainingFolder(int nItem)
{
    const CString strFolder = m_list.GetItemText(nItem, 2);
    const auto nResult = reinterpret_cast<INT_PTR>(ShellExecuteA(m_hWnd, "open", strFolder, nullptr, nullptr, SW_SHOWNORMAL));
    // As for the help page, a result of 32 or less is an error.
    if (nResult <= 32)
        AfxMessageBox("Unable to open the folder\n\n" + strFolder, MB_OK);
}
