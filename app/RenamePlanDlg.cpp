#include "app/RenamePlanDlg.h"

#include "search/DestinationFix.h"

#include "app/AppMessages.h"
#include "app/FormatCount.h"
#include "app/ListExport.h"
#include "app/WindowPlacement.h"
#include "app/WorkPump.h"
#include "platform/kernel/lasterror.h"
#include "layout/Layout.h"
#include "resources/resource.h"
#include "search/RenameRules.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <utility>

namespace {

constexpr char szLeftOut[] = "Left out";
constexpr char szRenamed[] = "Renamed";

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

// The profile section that keeps the plan's size and whether it was maximized.
constexpr char szPlanPlacement[] = "Rename Plan";

// The values double as column indexes and must stay consecutive, since FitColumns walks from the
// first to the last. New Name is column 0 because a list view's label editor works on that column
// only.
enum PlanColumn { colNewName, colLength, colOldName, colFolder, colNote };

// Milliseconds between two showings of the renames' progress.
constexpr DWORD dwShowInterval = 100;
// Between two looks at the window while the renames run.
constexpr std::chrono::milliseconds msBetweenLooks{10};
// How long Stop waits for the rename in hand before it is left to end by itself.
constexpr std::chrono::milliseconds msStopGrace{100};

} // namespace

CRenamePlanDlg::CRenamePlanDlg(CRenamePlan& plan, const std::vector<FILE_ID_INFO>& folderIds,
                               std::shared_ptr<CSharedJournal> pJournal, CWnd* pParent)
    : CDialog(IDD_RENAME_PLAN, pParent)
    , m_plan(plan)
    , m_folderIds(folderIds)
    , m_pJournal(std::move(pJournal))
    , m_renamed(plan.GetRows().size(), FALSE)
{
    for (const PLANROW& row : plan.GetRows())
        m_proposals.push_back(row.nState == psPlanned ? row.strNewName : row.strOldName);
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
        MapMessage(WM_LABELCHANGED, &CRenamePlanDlg::OnLabelChanged),
        MapMessage(WM_SIZE, &CRenamePlanDlg::OnSize),
        MapMessage(WM_GETMINMAXINFO, &CRenamePlanDlg::OnGetMinMaxInfo),
        MapMessage(WM_DESTROY, &CRenamePlanDlg::OnDestroy),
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
    // A plan can hold a whole destination's rows: they are shown once all are in.
    m_list.SetRedraw(FALSE);
    for (int nRow = 0; nRow < int(rows.size()); ++nRow) {
        m_list.InsertItem(nRow, rows[std::size_t(nRow)].strNewName);
        m_list.SetItemText(nRow, colOldName, rows[std::size_t(nRow)].strOldName);
        m_list.SetItemText(nRow, colFolder, rows[std::size_t(nRow)].strFolder);
        ShowRow(nRow, rows[std::size_t(nRow)].strReason);
    }
    m_list.SetRedraw(TRUE);
    FitColumns();
    if (!rows.empty())
        m_list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EnterState(PlanState::Reviewing);

    RECT rcWindow;
    GetWindowRect(&rcWindow);
    m_sizeMinTrack = {rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
    RestoreSize();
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
    ShowNameLength(nRow, row.nState == psPlanned ? row.strNewName.GetLength() : -1);
    if (strNote.IsEmpty() && UINT(row.strNewName.GetLength()) > m_plan.GetLimit()) {
        CString strOver;
        strOver.Format("Still over the limit of %u bytes", m_plan.GetLimit());
        m_list.SetItemText(nRow, colNote, strOver);
        return;
    }
    m_list.SetItemText(nRow, colNote, strNote);
}

void CRenamePlanDlg::ShowNameLength(int nRow, int nLength)
{
    CString strLength;
    if (nLength >= 0)
        strLength.Format("%d", nLength);
    m_list.SetItemText(nRow, colLength, strLength);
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
        strStatus = FormatCount(nPlanned) + " files to rename";
    if (m_nPathsLeft >= 0)
        strStatus += "; " + FormatCount(m_nPathsLeft) + (m_nPathsLeft == 1 ? " path stays too long" : " paths stay too long");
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

void CRenamePlanDlg::ExportPlan()
{
    std::vector<EXPORTROW> rows;
    for (const PLANROW& row : m_plan.GetRows())
        rows.push_back({row.strOldName, row.strFolder, row.strNewName});
    SaveListAs(m_hWnd, IDCANCEL, IDC_PLAN_STATUS, std::move(rows));
}

void CRenamePlanDlg::OnLeaveOut()
{
    if (m_state != PlanState::Reviewing)
        return;
    for (int nRow = m_list.GetNextItem(-1, LVNI_SELECTED); nRow != -1; nRow = m_list.GetNextItem(nRow, LVNI_SELECTED)) {
        if (m_plan.GetRows()[std::size_t(nRow)].nState != psPlanned)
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
    const CString strText = row.nState == psPlanned ? row.strNewName : m_proposals[std::size_t(nRow)];
    CEditSession::OpenEditor(m_list, nRow, strText, 0, strText.GetLength());
}

void CRenamePlanDlg::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Names are fixed once the renames have begun.
    *pResult = m_state == PlanState::Reviewing ? FALSE : TRUE;
    if (m_state == PlanState::Reviewing) {
        const int nRow = reinterpret_cast<const LV_DISPINFO*>(pNMHDR)->item.iItem;
        m_edit.Begin(nRow, m_plan.GetRows()[std::size_t(nRow)].strNewName.GetLength());
    }
}

LRESULT CRenamePlanDlg::OnLabelChanged(WPARAM, LPARAM lParam)
{
    const int nRow = m_edit.TakeTypedLength(reinterpret_cast<HWND>(lParam));
    if (nRow >= 0)
        ShowNameLength(nRow, m_edit.GetTypedLength());
    return 0;
}

void CRenamePlanDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pDispInfo = reinterpret_cast<const LV_DISPINFO*>(pNMHDR);
    const int nRow = pDispInfo->item.iItem;
    // The list shows the plan's name, never the typed text itself, and its length again until
    // a typed name is taken.
    *pResult = FALSE;
    m_edit.End();
    if (nRow >= 0 && nRow < int(m_plan.GetRows().size())) {
        const CString& strPlanned = m_plan.GetRows()[std::size_t(nRow)].strNewName;
        ShowNameLength(nRow, strPlanned.IsEmpty() ? -1 : strPlanned.GetLength());
    }
    if (pDispInfo->item.pszText == nullptr || pDispInfo->item.pszText[0] == '\0' || nRow < 0
        || nRow >= int(m_plan.GetRows().size()))
        return;

    const CString strNewName(pDispInfo->item.pszText);
    const PLANROW& row = m_plan.GetRows()[std::size_t(nRow)];
    if (strNewName == row.strOldName) {
        m_plan.LeaveOut(nRow, szLeftOut);
        ShowRow(nRow, szLeftOut);
        ShowPlannedCount();
        FitColumns();
        return;
    }
    int nCaret = 0;
    CString strFault = FindNameFault(strNewName, nCaret);
    if (strFault.IsEmpty() && m_pProfile != nullptr) {
        if (const CString strWhy = FindDestinationNameFault(*m_pProfile, m_plan.GetLimit(), strNewName); !strWhy.IsEmpty())
            strFault = DescribeRefusal(*m_pProfile, strWhy);
        nCaret = strNewName.GetLength();
    }
    if (strFault.IsEmpty() && !m_plan.IsNameFree(nRow, strNewName)) {
        strFault = szTakenMessage;
        nCaret = strNewName.GetLength();
    }
    if (!strFault.IsEmpty()) {
        m_edit.Refuse(m_hWnd, nRow, strNewName, strFault, nCaret);
        return;
    }
    m_plan.SetNewName(nRow, strNewName);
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

// The renames of an Apply, made one after another on a thread of their own, each written to the
// journal before the next starts. The window takes what is done at each look.
struct CRenamePlanDlg::CApplyCall {
    struct CRowToRename {
        int nRow;
        PLANROW row;
        FILE_ID_INFO folderId;
        BOOL bFolderKnown;
    };
    struct CRowDone {
        int nRow;
        BOOL bRenamed;
        DWORD dwError;
        BOOL bJournalled;
    };

    void Run();
    // Waits at most `timeout` (stepwise, only until a row is done), then gives what was done
    // since the last call; TRUE in `bEnded` once the renames have ended.
    std::vector<CRowDone> Take(std::chrono::milliseconds timeout, BOOL& bEnded);
    // Stepwise: lets the next row be renamed.
    void Continue();
    void Stop();
    // The row being renamed now, or -1.
    int GetRowInHand();

    std::vector<CRowToRename> rows;
    std::shared_ptr<CSharedJournal> pJournal;
    CString strBatch;
    // An undo: the entry of each row, by the row's index.
    std::vector<JOURNALENTRY> undo;
    BOOL bStepwise = FALSE;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CRowDone> done; // since the window last took them
    int nRowInHand = -1;
    std::size_t nAllowed = 1; // stepwise: the rows the window has let start
    BOOL bStopped = FALSE;
    BOOL bEnded = FALSE;
    BOOL bJournalFailed = FALSE;
};

void CRenamePlanDlg::CApplyCall::Run()
{
    int nRenamed = 0;
    // The rows come folder by folder, so each folder is opened once for all its renames.
    CFolderInHand folder;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CRowToRename& next = rows[i];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return bStopped || !bStepwise || i < nAllowed; });
            if (bStopped)
                break;
            nRowInHand = next.nRow;
        }
        FILE_ID_INFO fileId{};
        SetLastError(ERROR_SUCCESS);
        BOOL bRenamed = FALSE;
        if (!undo.empty()) {
            JOURNALENTRY back = undo[std::size_t(next.nRow)];
            back.strOldName = next.row.strNewName;
            bRenamed = RenameBackInFolder(folder, back);
        } else {
            bRenamed = next.bFolderKnown
                && RenameInFolder(folder, next.row.strFolder, next.folderId, next.row.strOldName, next.row.strNewName, &fileId);
        }
        const DWORD dwError = GetLastError();
        // A rename back is the journal's already: it is marked undone at the end.
        BOOL bJournalled = !undo.empty();
        if (bRenamed && undo.empty()) {
            ++nRenamed;
            JOURNALENTRY entry{};
            entry.strBatch = strBatch;
            entry.nTime = LONGLONG(std::time(nullptr));
            entry.strFolder = next.row.strFolder;
            entry.folderId = next.folderId;
            entry.fileId = fileId;
            entry.strOldName = next.row.strOldName;
            entry.strNewName = next.row.strNewName;
            bJournalled = pJournal->With([&entry](CRenameJournal& journal) { return journal.AppendMany(entry); });
        }
        const std::lock_guard lock(mutex);
        done.push_back({next.nRow, bRenamed, dwError, bJournalled});
        nRowInHand = -1;
        changed.notify_all();
        // A rename undo would not know of ends the job.
        if (bRenamed && !bJournalled) {
            bJournalFailed = TRUE;
            break;
        }
    }
    BOOL bCommitted = TRUE;
    if (!undo.empty()) {
        // Marked only once every row was tried: a stopped undo is offered again for the rest.
        const BOOL bAllTried = [&] {
            const std::lock_guard lock(mutex);
            return !bStopped;
        }();
        if (bAllTried)
            bCommitted = pJournal->With([this](CRenameJournal& journal) { return journal.MarkUndone(undo.front().strBatch); });
    } else if (nRenamed != 0 && !bJournalFailed) {
        bCommitted = pJournal->With([](CRenameJournal& journal) { return journal.Commit(); });
    }
    const std::lock_guard lock(mutex);
    bJournalFailed = bJournalFailed || !bCommitted;
    bEnded = TRUE;
    changed.notify_all();
}

std::vector<CRenamePlanDlg::CApplyCall::CRowDone> CRenamePlanDlg::CApplyCall::Take(std::chrono::milliseconds timeout, BOOL& bEndedNow)
{
    std::unique_lock lock(mutex);
    changed.wait_for(lock, timeout, [&] { return bEnded || (bStepwise && !done.empty()); });
    bEndedNow = bEnded;
    return std::exchange(done, {});
}

void CRenamePlanDlg::CApplyCall::Continue()
{
    const std::lock_guard lock(mutex);
    ++nAllowed;
    changed.notify_all();
}

void CRenamePlanDlg::CApplyCall::Stop()
{
    const std::lock_guard lock(mutex);
    bStopped = TRUE;
    changed.notify_all();
}

int CRenamePlanDlg::CApplyCall::GetRowInHand()
{
    const std::lock_guard lock(mutex);
    return nRowInHand;
}

void CRenamePlanDlg::OnOK()
{
    // A name refused while the click on Apply took the focus is typed again before anything runs.
    if (m_state != PlanState::Reviewing || m_edit.IsRetryPending() || m_plan.GetPlannedCount() == 0)
        return;
    EnterState(PlanState::Applying);
    const auto pApply = std::make_shared<CApplyCall>();
    pApply->pJournal = m_pJournal;
    pApply->strBatch = CSharedJournal::NewBatch();
    pApply->bStepwise = m_bStepwise;
    pApply->undo = m_undoEntries;
    const std::vector<PLANROW>& rows = m_plan.GetRows();
    // A plan can hold a whole destination's rows: they are shown once all are in.
    m_list.SetRedraw(FALSE);
    for (int nRow = 0; nRow < int(rows.size()); ++nRow) {
        const PLANROW& row = rows[std::size_t(nRow)];
        if (row.nState != psPlanned)
            continue;
        const BOOL bFolderKnown = row.nFolder < m_folderIds.size() ? TRUE : FALSE;
        pApply->rows.push_back({nRow, row, bFolderKnown ? m_folderIds[row.nFolder] : FILE_ID_INFO{}, bFolderKnown});
    }
    const int nPlanned = int(pApply->rows.size());
    const tarnwick::DetachedCall call([pApply] { pApply->Run(); });

    int nTried = 0;
    int nRenamed = 0;
    BOOL bStopped = FALSE;
    BOOL bEnded = FALSE;
    DWORD dwLastShown = 0;
    std::size_t nAllowed = 1;
    auto showDone = [&](const std::vector<CApplyCall::CRowDone>& done) {
        for (const CApplyCall::CRowDone& row : done) {
            ++nTried;
            ShowAppliedRow(row.nRow, row.bRenamed, row.dwError, row.bJournalled);
            nRenamed += row.bRenamed ? 1 : 0;
        }
    };
    m_list.SetRedraw(FALSE);
    for (;;) {
        showDone(pApply->Take(msBetweenLooks, bEnded));
        if (bEnded)
            break;
        // Shown a few times a second, drawing held between: showing each row's change lays out
        // the shown rows' text again, which would cost far more than the renames themselves.
        const DWORD dwNow = GetTickCount();
        if (nTried == 0 || dwNow - dwLastShown >= dwShowInterval || m_bStepwise) {
            dwLastShown = dwNow;
            const CString strProgress = "Renaming " + FormatCount(std::min(nTried + 1, nPlanned)) + " of " + FormatCount(nPlanned);
            SetDlgItemTextA(m_hWnd, IDC_PLAN_STATUS, strProgress);
            if (nTried < nPlanned)
                m_list.SendMessage(LVM_ENSUREVISIBLE, WPARAM(pApply->rows[std::size_t(nTried)].nRow), FALSE);
            m_list.SetRedraw(TRUE);
        }
        const BOOL bGoOn = PumpWhileWorking(m_hWnd, IDCANCEL);
        m_list.SetRedraw(FALSE);
        if (!bGoOn) {
            bStopped = TRUE;
            pApply->Stop();
            // The rename in hand ends in a moment on a file system that answers.
            showDone(pApply->Take(msStopGrace, bEnded));
            break;
        }
        if (m_bStepwise && std::size_t(nTried) == nAllowed) {
            pApply->Continue();
            ++nAllowed;
        }
    }
    m_list.SetRedraw(TRUE);

    CString strStatus = "Renamed " + FormatCount(nRenamed) + " of " + FormatCount(nPlanned);
    if (nTried > nRenamed)
        strStatus += ", " + FormatCount(nTried - nRenamed) + " skipped";
    if (bStopped)
        strStatus += "; stopped";
    if (!bEnded) {
        // The rename in hand waits on a file system that does not answer: it is left to end by
        // itself, and what it does is still journalled and shown in the main list.
        const int nInHand = pApply->GetRowInHand();
        if (nInHand != -1)
            ShowRow(nInHand, "No answer from the file system yet: it may still be renamed");
        strStatus += "; the file system did not answer";
        m_leftApply = call;
        m_lateRenamed = [pApply] {
            std::vector<int> renamed;
            BOOL bIgnored = FALSE;
            for (const CApplyCall::CRowDone& row : pApply->Take(std::chrono::milliseconds(0), bIgnored))
                if (row.bRenamed)
                    renamed.push_back(row.nRow);
            return renamed;
        };
    }
    SetDlgItemTextA(m_hWnd, IDC_PLAN_STATUS, strStatus);
    // Sized once at the end: a fit after each row would read every row each time.
    FitColumns();
    EnterState(PlanState::Done);
    BOOL bJournalFailed = FALSE;
    {
        const std::lock_guard lock(pApply->mutex);
        bJournalFailed = pApply->bJournalFailed;
    }
    if (bJournalFailed && !m_undoEntries.empty())
        AfxMessageBox("The list of renames made cannot be written to, so after a restart undo will offer these renames again:\n\n"
                          + m_pJournal->GetPath(),
                      MB_OK);
    else if (bJournalFailed)
        AfxMessageBox("The renames were stopped: the list of renames made, which undo reads, cannot be written to\n\n"
                          + m_pJournal->GetPath(),
                      MB_OK);
}

void CRenamePlanDlg::ShowAppliedRow(int nRow, BOOL bRenamed, DWORD dwError, BOOL bJournalled)
{
    if (!bRenamed) {
        const CString strReason = GetRenameFailureReason(dwError);
        ShowRow(nRow, strReason.IsEmpty() ? CString("Skipped: unable to rename file") : "Skipped: " + strReason);
        return;
    }
    m_renamed[std::size_t(nRow)] = TRUE;
    ShowRow(nRow, bJournalled ? CString(szRenamed) : CString("Renamed, but undo will not know of it"));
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

SIZE CRenamePlanDlg::GetSizeShowingColumns()
{
    int nColumns = 0;
    for (int nColumn = colNewName; nColumn <= colNote; ++nColumn)
        nColumns += m_list.GetColumnWidth(nColumn);
    if (m_list.GetItemCount() > int(m_list.SendMessage(LVM_GETCOUNTPERPAGE, 0, 0)))
        nColumns += GetSystemMetrics(SM_CXVSCROLL);
    RECT rcList;
    m_list.GetClientRect(&rcList);
    RECT rcWindow;
    GetWindowRect(&rcWindow);
    SIZE size{rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
    if (nColumns > rcList.right)
        size.cx += nColumns - rcList.right;
    return size;
}

void CRenamePlanDlg::RestoreSize()
{
    SIZE size = GetSizeShowingColumns();
    SAVEDPLACEMENT saved{};
    const BOOL bSaved = ReadWindowPlacement(szPlanPlacement, WPK_MAXIMIZED, saved) && saved.nWidth >= m_sizeMinTrack.cx
        && saved.nHeight >= m_sizeMinTrack.cy;
    if (bSaved)
        size = {saved.nWidth, saved.nHeight};
    // Centred on the work area and within it, as the template's size is.
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    size.cx = std::max(m_sizeMinTrack.cx, std::min<LONG>(size.cx, rcWork.right - rcWork.left));
    size.cy = std::max(m_sizeMinTrack.cy, std::min<LONG>(size.cy, rcWork.bottom - rcWork.top));
    const int nLeft = int(rcWork.left + (rcWork.right - rcWork.left - size.cx) / 2);
    const int nTop = int(rcWork.top + (rcWork.bottom - rcWork.top - size.cy) / 2);
    ::MoveWindow(m_hWnd, nLeft, nTop, size.cx, size.cy, TRUE);
    if (bSaved && saved.bMaximized)
        ShowWindow(SW_SHOWMAXIMIZED);
    // The last column takes what the new width gives.
    FitColumns();
}

void CRenamePlanDlg::OnDestroy()
{
    WriteWindowPlacement(m_hWnd, szPlanPlacement, WPK_MAXIMIZED);
    Default();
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
