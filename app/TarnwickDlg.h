#pragma once

#include "app/DestinationChoice.h"
#include "app/EditSession.h"
#include "app/FoundRows.h"
#include "app/ResultsList.h"
#include "app/SearchRun.h"
#include "app/WorkPump.h"
#include "banner/BitmapWnd.h"
#include "platform/kernel/lasterror.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ccombobox.h"
#include "platform/ox/oxstatic.h"
#include "app/SharedJournal.h"
#include "search/RenameJournal.h"

#include <functional>
#include <memory>
#include <vector>

// Tarnwick's main dialog: the starting folder and limit, GO!, the results list and its
// in-place rename. What it does is split by feature: the dialog and its start-up
// (TarnwickDlg.cpp), searching (TarnwickDlgSearch.cpp), renaming and the Length it shows
// (TarnwickDlgRename.cpp), keys and the clipboard (TarnwickDlgKeys.cpp), and the row commands
// and their menu (TarnwickDlgCommands.cpp).
class CDestinationPaths;

class CTarnwickDlg : public CDialog {
public:
    explicit CTarnwickDlg(CWnd* pParent = nullptr);
    ~CTarnwickDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Shows the folder in the title and makes it the current directory.
    void UpdateTitleAndDirectory(CString strFolder);
    void AutoSizeColumns();

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The dialog and its start-up.
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnBrowse();
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDestroy();
    // The window's size and place from the last run, unless they no longer fit the screen.
    // The normal size and place, and whether the window was maximised, as Windows keeps them.
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void MoveToSavedPlace(int nLeft, int nTop, int nWidth, int nHeight);

    // Searching.
    void OnGo();
    void RunSearch();
    void SearchFolder(LPCTSTR lpszFolder);
    // While a search runs: the rows the walk found, in its order.
    void AddFoundRows(const CFoundBatch& found);
    // Tells in the "Found files" caption how far the job is.
    void UpdateFoundCaption();
    void ShowFolderInTitle(const CString& strFolder);
    // GO! reads Stop while a search runs.
    void ShowSearching(BOOL bSearching);

    // Renaming.
    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnEditNextRow(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditAgain(WPARAM wParam, LPARAM lParam);
    void RefuseName(int nItem, const CString& strNewName, LPCTSTR lpszMessage, int nCaret);
    // The Length cell follows the name being typed, and shows in red a name over the limit.
    LRESULT OnLabelChanged(WPARAM wParam, LPARAM lParam);
    void OnCustomDrawResults(NMHDR* pNMHDR, LRESULT* pResult);
    // The red Length in words, for those who do not see the colour.
    void OnGetInfoTipResults(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowNameLength(int nItem, int nLength);
    // Over the limit as the row's Length shows it: the typed name's while it is edited.
    BOOL IsOverLimit(int nItem) const;
    // A row whose file now has another name; the caption's count follows.
    void ShowRenamedRow(int nItem, const CString& strNewName);
    // Says, once a run, that a rename made could not be written to the journal.
    void WarnJournalNotWritten();
    // Waits for a call on a file system; one that takes long has the caption say `strWaiting`,
    // and GO! reads Stop. FALSE when the person gave up waiting (ESC, Stop or the close box).
    // `getProgress`, when given, makes the caption anew at each look instead.
    BOOL WaitForFileSystem(const tarnwick::DetachedCall& call, const CString& strWaiting,
                           const std::function<CString()>& getProgress = {});
    // A call the window gave up waiting for, which may still make `nRenames` renames; `onEnded`
    // runs on the window's thread once it ends.
    void AddLateCall(const tarnwick::DetachedCall& call, std::function<void()> onEnded, int nRenames);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);

    // Checking for a destination.
    void InitCheckFor();
    // The chosen destination's limit, unit and destination folder in their fields.
    void ShowChoice();
    // What the limit and destination fields hold, kept for the destination chosen.
    void KeepChoiceFields();
    void OnCheckForChange();
    void SaveChoice();
    // The "Problem" column is there while the rows are a destination's problems.
    void ShowProblemColumn(BOOL bShown);
    // A row's name as its file system has it: a folder's without the separator the row shows.
    CString GetRowName(int nItem) const;
    void AddProblemRows(const CFoundBatch& found);
    // An entry now has another name: each of its rows, its twins' and, for a folder, every row
    // below it show it and are checked again.
    void ShowRenamedEntry(int nItem, const CString& strOldName, const CString& strNewName);
    // Many renames, in the order they were made, shown as ShowRenamedEntry shows each one after
    // another, in one pass over the rows. An entry's folder is its index among the rows', or -1
    // for one no row is in: a folder renamed for the paths below it may have no row of its own.
    struct CRenamedEntry {
        DWORD_PTR nFolder;
        BOOL bFolder;
        CString strFolder;
        CString strOldName;
        CString strNewName;
    };
    void ShowRenamedEntries(const std::vector<CRenamedEntry>& renamed);
    // Whether the rename changes the row, and then shows it so.
    BOOL ShowRenameInRow(int nRow, const CRenamedEntry& rename, const CDestinationPaths& paths);
    // ShowRenamedRow for many rows at once.
    void ShowRenamedRows(const std::vector<std::pair<int, CString>>& rows);
    void ShowRecheckedRow(int nItem, const CString& strName, const CString& strFolder, const CDestinationPaths& paths);
    // Whether shortening a row's name to the limit is what its row asks for: every long name, and
    // of a destination's problems, a name too long that still is.
    BOOL IsShortenedByItsName(int nItem) const;
    // "Fix all for this destination": a plan that mends every problem still listed, renaming
    // files and folders, the deepest first.
    void FixAllRows();
    // Why the destination refuses a new name, or the empty text.
    CString FindDestinationFault(const CString& strNewName) const;
    // The Length a row shows while `strTyped` is its name.
    int GetTypedFigure(int nItem, const CString& strTyped) const;

    // Keys and the clipboard.
    // A key on the list: Ctrl+C, Ctrl+S, Ctrl+Shift+S, Ctrl+Z, and RETURN or F2 that open the
    // editor. FALSE for a key the list handles itself.
    BOOL OnListKey(UINT nKey);
    // Ends the open edit as the editor's losing the focus does: the typed name is renamed, or
    // refused with its message and the editor opens on it again. FALSE when it was refused.
    BOOL TakeTypedName();
    // A key or the close box that leaves the editor without moving the focus out of it.
    static BOOL IsLeavingEditor(const MSG& msg);
    // Ctrl+C on the list: the full paths of the selected rows, one a line.
    void CopySelectedPaths();
    // The folders the search could not read, each with its reason, one a line: the caption names
    // only the first.
    void CopyUnreadableFolders();
    // The paths as text, one a line, and as a "text/uri-list" that keeps their exact bytes.
    void CopyPathsToClipboard(const std::vector<CString>& paths);

    // The row commands and their menu.
    // Whether a row command (ID_ROW_..., ID_LIST_...) can be given now: the menu greys out the
    // others and their keys do nothing.
    BOOL IsCommandAvailable(UINT nCommand) const;
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    // Where the row menu opens: at the click, or from the keyboard under the focused row.
    POINT GetRowMenuPoint(LPARAM lParam, int nItem);
    // Shows the row menu, each command greyed where it is not available; the one chosen, or 0.
    UINT TrackRowMenu(POINT point);
    void OnRowCommand(UINT nCommand, int nItem);
    void ShortenRow(int nItem);
    void OpenContainingFolder(int nItem);
    // Ctrl+S on the list: every row, to a CSV file chosen in the save dialog.
    void ExportList();
    // Ctrl+Shift+S on the list: a plan of new names for the selected rows, or for every row.
    void ShortenRows(BOOL bAll);
    // Ctrl+Z on the list: the last batch of renames, also from an earlier run, renamed back.
    void UndoLastRenames();
    struct CUndoCall;

    // Milliseconds between two looks at the progress and the input of a running search; 0 has
    // the walk wait for the window's look at each of its steps.
    DWORD m_dwProgressInterval = 100;

    CResultsList m_list;
    COXStatic m_instructions;
    COXStatic m_heading;
    CString m_strFolder;
    CBitmapWnd m_banner;
    UINT m_nLimit;
    HICON m_hIcon;

private:
    // One rename of a row in the list, made on a thread of its own with its journal line.
    struct CRenameCall {
        void Run();
        JOURNALENTRY entry{}; // what to rename; once renamed, the file's identity and the time too
        std::shared_ptr<CSharedJournal> pJournal;
        BOOL bRenamed = FALSE;
        DWORD dwError = ERROR_SUCCESS;
        BOOL bJournalled = FALSE;
    };
    // A rename the person gave up waiting for: the row shows it if the file system does it later.
    void WaitForLateRename(int nItem, const std::shared_ptr<CRenameCall>& pRename, const tarnwick::DetachedCall& call);

    CComboBox m_checkFor;
    CDestinationChoice m_choice;
    BOOL m_bProblemColumn = FALSE;

    // The last search, and what it found beside the list's texts.
    CSearchRun m_run;
    CFoundRows m_rows;
    // The name being edited in the list.
    CEditSession m_edit;
    // Every rename made, so that the last ones can be undone, also after a restart.
    std::shared_ptr<CSharedJournal> m_pJournal = std::make_shared<CSharedJournal>();
    // Calls on file systems that did not answer while the window waited.
    CLateCalls m_late;
    CString m_strGoText;
    // The template's size, frame included: the dialog never gets smaller.
    SIZE m_sizeMinTrack;
};
