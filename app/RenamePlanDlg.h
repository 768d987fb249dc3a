#pragma once

// The plan for shortening many names at once: each chosen file's new name beside its old name
// and folder, for the person to check, edit or leave out before anything on the disk changes;
// then the renames one by one, with their progress and a Stop.

#include "app/EditSession.h"
#include "app/ResultsList.h"
#include "platform/mfc/afxwin.h"
#include "app/SharedJournal.h"
#include "search/Destination.h"
#include "search/RenameJournal.h"
#include "search/RenamePlan.h"

#include "platform/kernel/detached.h"

#include <functional>
#include <memory>
#include <vector>

class CRenamePlanDlg : public CDialog {
public:
    // A row's nFolder indexes `folderIds`, the identities its folder had when it was listed. Every
    // rename made is written to `journal` before the next one starts.
    CRenamePlanDlg(CRenamePlan& plan, const std::vector<FILE_ID_INFO>& folderIds, std::shared_ptr<CSharedJournal> pJournal,
                   CWnd* pParent = nullptr);

    // Whether each row of the plan was renamed to its new name.
    const std::vector<BOOL>& GetRenamed() const { return m_renamed; }
    // An Apply stopped while a rename waited on a file system that did not answer is left to end
    // by itself: its call (not started when nothing was left), and what gives, once it has
    // ended, the rows it renamed after the window stopped waiting.
    const tarnwick::DetachedCall& GetLeftApply() const { return m_leftApply; }
    const std::function<std::vector<int>()>& GetLateRenamed() const { return m_lateRenamed; }

    // Each rename waits for the window's look before it starts, so that what a person does
    // happens at a known point.
    BOOL m_bStepwise = FALSE;
    // For a destination's plan: a new name typed must be one it takes.
    const DESTPROFILE* m_pProfile = nullptr;
    // For an undo: the journal's entry of each row, whose file Apply renames back (to the row's
    // new name) only while it is the file renamed; nothing new is journalled, and the batch is
    // marked undone once every row was tried, so that one stopped can be undone again.
    std::vector<JOURNALENTRY> m_undoEntries;
    // For a destination's plan with a path limit: the paths still too long once it is applied;
    // -1 where paths are not counted.
    int m_nPathsLeft = -1;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Apply.
    void OnOK() override;
    // Cancel before applying, Close after.
    void OnCancel() override;

    void OnLeaveOut();
    // Ctrl+S: the plan's files with their new names, to a CSV file chosen in the save dialog.
    void ExportPlan();
    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnEditAgain(WPARAM wParam, LPARAM lParam);
    // The Length of the row being edited follows the typing.
    LRESULT OnLabelChanged(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDestroy();
    // The size that shows every column whole, the template's at least.
    SIZE GetSizeShowingColumns();
    // Opens at the size the plan was last closed at, maximized if it was, or else at the size
    // that shows every column, within the work area either way.
    void RestoreSize();

    // Opens the editor on a row's new name, selected.
    void EditRow(int nRow);
    void ShowRow(int nRow, const CString& strNote);
    void ShowPlannedCount();
    // A row's Length cell; empty for -1.
    void ShowNameLength(int nRow, int nLength);
    // Each column as wide as its widest text, so that no name or note is cut.
    void FitColumns();
    // A row as its rename ended.
    void ShowAppliedRow(int nRow, BOOL bRenamed, DWORD dwError, BOOL bJournalled);

private:
    enum class PlanState {
        Reviewing, // the person checks and edits the plan
        Applying,  // the renames run; only Stop is heard
        Done,      // each row shows how it ended
    };
    void EnterState(PlanState state);
    struct CApplyCall;

    CRenamePlan& m_plan;
    const std::vector<FILE_ID_INFO>& m_folderIds;
    std::shared_ptr<CSharedJournal> m_pJournal;
    CResultsList m_list;
    PlanState m_state = PlanState::Reviewing;
    std::vector<BOOL> m_renamed;
    // The last name proposed for each row, offered again when a left-out row is edited.
    std::vector<CString> m_proposals;
    // A new name being typed, and one refused that waits to be typed again.
    CEditSession m_edit;
    // The template's size, frame included: the dialog never gets smaller.
    SIZE m_sizeMinTrack{0, 0};
    tarnwick::DetachedCall m_leftApply;
    std::function<std::vector<int>()> m_lateRenamed;
};
