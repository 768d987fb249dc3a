/*
 * Shows a rename plan for review and then carries it out in the same window. The state runs from
 * Reviewing, where rows are edited or left out in m_plan and ShowRow copies the result into the
 * list, through Applying, where OnOK renames row by row while messages are still pumped, to Done,
 * where the plan stays fixed. List row and plan row share one index throughout, as do m_proposals
 * and m_renamed. Each rename is followed by its journal entry, and a run that renamed something
 * without a journal failure ends in one Commit.
 */
#include "app/RenamePlanDlg.h"

#include "app/AppMessages.h"
#include "app/ListExport.h"
#include "app/WorkPump.h"
#include "layout/Layout.h"
#include "resources/resource.h"
#include "search/RenameRules.h"

#include <ctime>

namespace {

constexpr char szLeftOut[] = "Left out";
constexpr char szRenamed[] = "Renamed";
constexpr char szRefusedName[] = "Its name holds a character Windows refuses: type a new name";

// The message for a typed name that another name of its folder already has, as a stricter file
// system would compare them.
constexpr char szTakenMessage[] =
    "Another file in this folder has that name, or one that differs from it only in case or accents.\n\n"
    "Please choose another name.  The file has not been renamed.";

// The list follows the right and bottom edges; the buttons and the progress line keep to the bottom.
LAYOUTRULE g_PlanDlgLayout[] = {
    {LA_STRETCH, LM_RIGHT, IDC_PLAN_HELP, 0, LM_RIGHT, LAYOUT_PARENT_ID, 0, -7, 0, 0},
    {LA_MOVE, LM_RIGHT, IDCANCEL, 0, LM_RIGHT, LAYOUT_PARENT_ID, 0, -7, 0, 0},
    {LA_MOVE, LM_BOTTOM, IDCANCEL, 0, LM_BOTTOM, LAYOUT_PARENT_ID, 0, -9, 0, 0},
    {LA_MOVE, LM_RIGHT, IDOK, 0, LM_LEFT, IDCANCEL, 0, -6, 0, 0},
    {LA_MOVE, LM_BOTTOM, IDOK, 0, LM_BOTTOM, IDCANCEL, 0, 0, 0, 0},
    {LA_MOVE, LM_RIGHT, IDC_PLAN_LEAVE_OUT, 0, LM_LEFT, IDOK, 0, -6, 0, 0},
    {LA_MOVE, LM_BOTTOM, IDC_PLAN_LEAVE_OUT, 0, LM_BOTTOM, IDCANCEL, 0, 0, 0, 0},
    {LA_MOVE, LM_BOTTOM, IDC_PLAN_STATUS, 0, LM_BOTTOM, IDCANCEL, 0, -3, 0, 0},
    {LA_STRETCH, LM_RIGHT, IDC_PLAN_STATUS, 0, LM_LEFT, IDC_PLAN_LEAVE_OUT, 0, -6, 0, 0},
    {LA_STRETCH, LM_RIGHT, IDC_PLAN_LIST, 0, LM_RIGHT, LAYOUT_PARENT_ID, 0, -7, 0, 0},
    {LA_STRETCH, LM_BOTTOM, IDC_PLAN_LIST, 0, LM_TOP, IDCANCEL, 0, -7, 0, 0},
    {LA_END, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The values double as column indexes and must stay consecutive, since FitColumns walks from the
// first to the last. New Name is column 0 because a list view's label editor works on that column
// only.
enum PlanColumn { colNewName, colLength, colOldName, colFolder, colNote };

// Milliseconds between two showings of the renames' progress.
constexpr DWORD dwShowInterval = 100;

CString FormatNumber(int nNumber)
{
    CString strNumber;
    strNumber.Format("%d", nNumber);
    return strNumber;
}

} // namespace

CRenamePlanDlg::CRenamePlanDlg(CRenamePlan& plan, const std::vector<FILE_ID_INFO>& folderIds, CRenameJournal& journal,
                               CWnd* pParent)
    : CDialog(IDD_RENAME_PLAN, pParent)
    , m_plan(plan)
    , m_folderIds(folderIds)
    , m_journal(journal)
    , m_renamed(plan.GetRows().size(), FALSE)
{
    for (int nRow = 0; nRow < int(plan.GetRows().size()); ++nRow) {
        const PLANROW& row = plan.GetRows()[std::size_t(nRow)];
        // Kept before the row may be left out below, so that EditRow can still offer the refused
        // name; a row with no proposed name offers its old one.
        m_proposals.push_back(row.strNewName.IsEmpty() ? row.strOldName : row.strNewName);
        // A name cut from one holding a character Windows refuses still holds it; renaming would
        // only fail, so the row waits for the person to type a name.
        int nCaret = 0;
        if (!row.strNewName.IsEmpty() && FindNameFault(row.strNewName, nCaret) != nullptr)
            m_plan.LeaveOut(nRow, szRefusedName);
    }
}

void CRenamePlanDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLAN_LIST, m_list);
}

const MessageMap* CRenamePlanDlg::GetThisMessageMap()
{
    static const MessageMap map{CDialog::GetThisMessageMap(), {
        MapCommand(IDC_PLAN_LEAVE_OUT, &CRenamePlanDlg::OnLeaveOut),
        MapNotify(LVN_BEGINLABELEDITA, IDC_PLAN_LIST, &CRenamePlanDlg::OnBeginLabelEdit),
        MapNotify(LVN_ENDLABELEDITA, IDC_PLAN_LIST, &CRenamePlanDlg::OnEndLabelEdit),
        MapMessage(WM_EDITAGAIN, &CRenamePlanDlg::OnEditAgain),
        MapMessage(WM_SIZE, &CRenamePlanDlg::OnSize),
        MapMessage(WM_GETMINMAXINFO, &CRenamePlanDlg::OnGetMinMaxInfo),
    }};
    return &map;
}

const MessageMap* CRenamePlanDlg::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CRenamePlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.InsertColumn(colNewName, "New Name", LVCFMT_LEFT, -1, colNewName);
    m_list.InsertColumn(colLength, "Length", LVCFMT_RIGHT, -1, colLength);
    m_list.InsertColumn(colOldName, "Old Name", LVCFMT_LEFT, -1, colOldName);
    m_list.InsertColumn(colFolder, "In Folder", LVCFMT_LEFT, -1, colFolder);
    m_list.InsertColumn(colNote, "Note", LVCFMT_LEFT, -1, colNote);
    const std::vector<PLANROW>& rows = m_plan.GetRows();
    // Items go in by plan index and the handlers use a list row as a plan row unconverted, so
    // sorting or removing list items would make them act on the wrong file.
    for (int nRow = 0; nRow < int(rows.size()); ++nRow) {
        m_list.InsertItem(nRow, rows[std::size_t(nRow)].strNewName);
        m_list.SetItemText(nRow, colOldName, rows[std::size_t(nRow)].strOldName);
        m_list.SetItemText(nRow, colFolder, rows[std::size_t(nRow)].strFolder);
        ShowRow(nRow, rows[std::size_t(nRow)].strReason);
    }
    FitColumns();
    if (!rows.empty())
        m_list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EnterState(PlanState::Reviewing);

    RECT rcWindow;
    GetWindowRect(&rcWindow);
    m_sizeMinTrack = {rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
    // The rows are what the person checks first.
    ::SetFocus(m_list.GetSafeHwnd());
    return FALSE;
}

BOOL CRenamePlanDlg::PreTranslateMessage(MSG* pMsg)
{
    // Taken before the dialog's own key handling, which would turn Return into a press of the
    // default button. Comparing with the list's handle leaves alone the keys typed in the label
    // editor, a window of its own.
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN && m_state == PlanState::Reviewing) {
        const int nRow = m_list.GetNextItem(-1, LVNI_FOCUSED);
        if ((pMsg->wParam == VK_RETURN || pMsg->wParam == VK_F2) && nRow != -1) {
            EditRow(nRow);
            return TRUE;
        }
        if (pMsg->wParam == VK_DELETE) {
            OnLeaveOut();
            return TRUE;
        }
        if (pMsg->wParam == 'S' && GetKeyState(VK_CONTROL) < 0) {
            ExportPlan();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CRenamePlanDlg::ShowRow(int nRow, const CString& strNote)
{
    const PLANROW& row = m_plan.GetRows()[std::size_t(nRow)];
    m_list.SetItemText(nRow, colNewName, row.strNewName);
    m_list.SetItemText(nRow, colLength, row.strNewName.IsEmpty() ? CString() : FormatNumber(row.strNewName.GetLength()));
    // An empty note means nothing special to report, which lets the limit warning in; a note given
    // by the caller takes precedence. With a limit of 255, a name of 255 bytes passes and one of
    // 256 is marked.
    if (strNote.IsEmpty() && UINT(row.strNewName.GetLength()) > m_plan.GetLimit()) {
        CString strOver;
        strOver.Format("Still over the limit of %u bytes", m_plan.GetLimit());
        m_list.SetItemText(nRow, colNote, strOver);
        return;
    }
    m_list.SetItemText(nRow, colNote, strNote);
}

void CRenamePlanDlg::FitColumns()
{
    for (int nColumn = colNewName; nColumn <= colNote; ++nColumn)
        m_list.SetColumnWidth(nColumn, LVSCW_AUTOSIZE_USEHEADER);
}

void CRenamePlanDlg::ShowPlannedCount()
{
    const int nPlanned = m_plan.GetPlannedCount();
    CString strStatus;
    if (nPlanned == 1)
        strStatus = "1 file to rename";
    else
        strStatus.Format("%d files to rename", nPlanned);
    SetDlgItemTextA(m_hWnd, IDC_PLAN_STATUS, strStatus);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), nPlanned > 0 ? TRUE : FALSE);
}

void CRenamePlanDlg::EnterState(PlanState state)
{
    m_state = state;
    switch (state) {
    case PlanState::Reviewing:
        ShowPlannedCount();
        break;
    case PlanState::Applying:
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PLAN_LEAVE_OUT), FALSE);
        // The focus moves to this button because the one that had it may just have been disabled,
        // and a disabled window takes no keys.
        SetDlgItemTextA(m_hWnd, IDCANCEL, "Stop");
        ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
        break;
    case PlanState::Done:
        // IDOK stays disabled from Applying, so the default button moves to Close and Return ends
        // the dialog.
        SetDlgItemTextA(m_hWnd, IDCANCEL, "Close");
        ::SendMessageA(m_hWnd, DM_SETDEFID, IDCANCEL, 0);
        ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
        break;
    }
}

// Left-out rows are exported too, with an empty new name; the name and length columns describe the
// old name.
void CRenamePlanDlg::ExportPlan()
{
    std::vector<EXPORTROW> rows;
    for (const PLANROW& row : m_plan.GetRows())
        rows.push_back({row.strOldName, row.strFolder, row.strNewName});
    SaveListAs(m_hWnd, rows);
}

void CRenamePlanDlg::OnLeaveOut()
{
    if (m_state != PlanState::Reviewing)
        return;
    for (int nRow = m_list.GetNextItem(-1, LVNI_SELECTED); nRow != -1; nRow = m_list.GetNextItem(nRow, LVNI_SELECTED)) {
        // A row already without a new name keeps its note, such as the reason it was refused.
        if (m_plan.GetRows()[std::size_t(nRow)].strNewName.IsEmpty())
            continue;
        m_plan.LeaveOut(nRow, szLeftOut);
        ShowRow(nRow, szLeftOut);
    }
    ShowPlannedCount();
    FitColumns();
}

void CRenamePlanDlg::EditRow(int nRow)
{
    // A left-out row offers the name last proposed for it.
    const PLANROW& row = m_plan.GetRows()[std::size_t(nRow)];
    const CString strText = row.strNewName.IsEmpty() ? m_proposals[std::size_t(nRow)] : row.strNewName;
    CEditSession::OpenEditor(m_list, nRow, strText, 0, strText.GetLength());
}

void CRenamePlanDlg::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    // Names are fixed once the renames have begun.
    *pResult = m_state == PlanState::Reviewing ? FALSE : TRUE;
}

void CRenamePlanDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pDispInfo = reinterpret_cast<const LV_DISPINFO*>(pNMHDR);
    const int nRow = pDispInfo->item.iItem;
    // The list shows the plan's name, never the typed text itself.
    *pResult = FALSE;
    // A null text means the edit was cancelled; it and an empty name leave the plan as it was.
    if (pDispInfo->item.pszText == nullptr || pDispInfo->item.pszText[0] == '\0' || nRow < 0
        || nRow >= int(m_plan.GetRows().size()))
        return;

    const CString strNewName(pDispInfo->item.pszText);
    const PLANROW& row = m_plan.GetRows()[std::size_t(nRow)];
    // Typing the old name back asks for no rename, so the row is left out; m_proposals keeps the
    // earlier proposal for the next edit.
    if (strNewName == row.strOldName) {
        m_plan.LeaveOut(nRow, szLeftOut);
        ShowRow(nRow, szLeftOut);
        ShowPlannedCount();
        FitColumns();
        return;
    }
    int nCaret = 0;
    LPCTSTR lpszFault = FindNameFault(strNewName, nCaret);
    if (lpszFault == nullptr && !m_plan.IsNameFree(nRow, strNewName)) {
        lpszFault = szTakenMessage;
        nCaret = strNewName.GetLength();
    }
    if (lpszFault != nullptr) {
        m_edit.Refuse(m_hWnd, nRow, strNewName, lpszFault, nCaret);
        return;
    }
    m_plan.SetNewName(nRow, strNewName);
    // Stored as the proposal as well, so leaving the row out later does not lose what was typed.
    m_proposals[std::size_t(nRow)] = strNewName;
    ShowRow(nRow, CString());
    ShowPlannedCount();
    FitColumns();
}

LRESULT CRenamePlanDlg::OnEditAgain(WPARAM wParam, LPARAM)
{
    if (m_state == PlanState::Reviewing)
        m_edit.Retry(m_list, int(wParam));
    return 0;
}

// Does not pass on to CDialog::OnOK, so the dialog stays open with each row's outcome. Messages
// are dispatched during the loop, and the state test keeps a second command from starting another
// run.
void CRenamePlanDlg::OnOK()
{
    // A name refused while the click on Apply took the focus is typed again before anything runs.
    if (m_state != PlanState::Reviewing || m_edit.IsRetryPending() || m_plan.GetPlannedCount() == 0)
        return;
    EnterState(PlanState::Applying);
    const CString strBatch = m_journal.NewBatch();
    const std::vector<PLANROW>& rows = m_plan.GetRows();
    const int nPlanned = m_plan.GetPlannedCount();
    int nTried = 0;
    int nRenamed = 0;
    BOOL bStopped = FALSE;
    BOOL bJournalFailed = FALSE;
    DWORD dwLastShown = 0;
    for (int nRow = 0; nRow < int(rows.size()); ++nRow) {
        if (rows[std::size_t(nRow)].strNewName.IsEmpty())
            continue;
        // Shown a few times a second, drawing held between: showing each row's change lays out
        // the shown rows' text again, which would cost far more than the renames themselves.
        const DWORD dwNow = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x60 is
        // 0x70, or 112 ms, so the row is shown.
        const BOOL bShow = nTried == 0 || dwNow - dwLastShown >= dwShowInterval;
        if (bShow) {
            dwLastShown = dwNow;
            CString strProgress;
            strProgress.Format("Renaming %d of %d", nTried + 1, nPlanned);
            SetDlgItemTextA(m_hWnd, IDC_PLAN_STATUS, strProgress);
            m_list.SendMessage(LVM_ENSUREVISIBLE, WPARAM(nRow), FALSE);
            m_list.SetRedraw(TRUE);
        }
        // On a pass that shows progress, drawing is on while messages are pumped, so the list can
        // paint, and off again before the row changes. Stopping is tested before the row is
        // counted or touched, so it falls between two renames.
        const BOOL bGoOn = PumpWhileWorking(m_hWnd, IDCANCEL);
        m_list.SetRedraw(FALSE);
        if (!bGoOn) {
            bStopped = TRUE;
            break;
        }
        ++nTried;
        // ApplyRow's result tells of the journal only; a skipped rename returns TRUE and the loop
        // goes on. A file renamed but not journalled still counts as renamed, so the count is
        // taken before the break.
        bJournalFailed = !ApplyRow(nRow, strBatch);
        nRenamed += m_renamed[std::size_t(nRow)] ? 1 : 0;
        if (bJournalFailed)
            break;
    }

    // Both breaks and the normal end of the loop leave drawing off.
    m_list.SetRedraw(TRUE);
    if (nRenamed > 0 && !bJournalFailed && !m_journal.Commit())
        bJournalFailed = TRUE;

    // With 10 planned, 6 tried and 5 renamed before a stop, this reads "Renamed 5 of 10, 1
    // skipped; stopped".
    CString strStatus;
    strStatus.Format("Renamed %d of %d", nRenamed, nPlanned);
    if (nTried > nRenamed)
        strStatus += ", " + FormatNumber(nTried - nRenamed) + " skipped";
    if (bStopped)
        strStatus += "; stopped";
    SetDlgItemTextA(m_hWnd, IDC_PLAN_STATUS, strStatus);
    // Sized once at the end: a fit after each row would read every row each time.
    FitColumns();
    EnterState(PlanState::Done);
    if (bJournalFailed)
        AfxMessageBox("The renames were stopped: the list of renames made, which undo reads, cannot be written to\n\n"
                          + m_journal.GetPath(),
                      MB_OK);
}

// FALSE means that the file was renamed but its journal entry was not written, after which OnOK
// stops rather than make more renames that undo cannot find.
BOOL CRenamePlanDlg::ApplyRow(int nRow, const CString& strBatch)
{
    const PLANROW& row = m_plan.GetRows()[std::size_t(nRow)];
    FILE_ID_INFO fileId{};
    // Cleared because a folder index out of range, such as the -1 CFoundRows gives for a missing
    // row, skips RenameInFolder and would otherwise report an older call's error.
    SetLastError(ERROR_SUCCESS);
    if (row.nFolder >= m_folderIds.size()
        || !RenameInFolder(row.strFolder, m_folderIds[row.nFolder], row.strOldName, row.strNewName, &fileId)) {
        const CString strReason = GetRenameFailureReason(GetLastError());
        ShowRow(nRow, strReason.IsEmpty() ? CString("Skipped: unable to rename file") : "Skipped: " + strReason);
        return TRUE;
    }
    // The rename comes first and its entry second, so the journal is given only renames that took
    // place.
    m_renamed[std::size_t(nRow)] = TRUE;
    const JOURNALENTRY entry{strBatch, LONGLONG(std::time(nullptr)), row.strFolder, m_folderIds[row.nFolder], fileId,
                             row.strOldName, row.strNewName};
    const BOOL bJournalled = m_journal.AppendMany(entry);
    ShowRow(nRow, bJournalled ? CString(szRenamed) : CString("Renamed, but undo will not know of it"));
    return bJournalled;
}

// OnOK's loop may still be running further down the call stack; closing the dialog here would take
// its window away in mid-run.
void CRenamePlanDlg::OnCancel()
{
    // Stop is heard by the running job itself.
    if (m_state == PlanState::Applying)
        return;
    CDialog::OnCancel();
}

void CRenamePlanDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    if (GetSafeHwnd() != nullptr && cx > 0 && cy > 0)
        ApplyLayout(m_hWnd, g_PlanDlgLayout);
}

void CRenamePlanDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    // The message can arrive before OnInitDialog has recorded the opening size as the smallest;
    // the default limits hold until then.
    if (m_sizeMinTrack.cx > 0) {
        lpMMI->ptMinTrackSize.x = m_sizeMinTrack.cx;
        lpMMI->ptMinTrackSize.y = m_sizeMinTrack.cy;
    }
}
