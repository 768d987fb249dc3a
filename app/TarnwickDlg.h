#pragma once

#include "app/ResultsList.h"
#include "banner/BitmapWnd.h"
#include "platform/mfc/afxwin.h"
#include "platform/ox/oxstatic.h"
#include "search/BackgroundSearch.h"
#include "search/RenameJournal.h"

#include <vector>

// Posted to the dialog to open the editor again on a row whose new name was not taken.
inline constexpr UINT WM_EDITAGAIN = WM_APP + 1;

// Tarnwick's main dialog: the starting folder and limit, GO!, the results list and its
// in-place rename.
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

    void OnPaint();
    HICON OnQueryDragIcon();
    void OnBrowse();
    void OnGo();
    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDestroy();
    LRESULT OnEditNextRow(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditAgain(WPARAM wParam, LPARAM lParam);
    void RefuseName(int nItem, const CString& strNewName, LPCTSTR lpszMessage, int nCaret);
    // Ends the open edit as the editor's losing the focus does: the typed name is renamed, or
    // refused with its message and the editor opens on it again. FALSE when it was refused.
    BOOL TakeTypedName();
    // A key or the close box that leaves the editor without moving the focus out of it.
    static BOOL IsLeavingEditor(const MSG& msg);
    // The Length cell follows the name being typed, and shows in red a name over the limit.
    LRESULT OnLabelChanged(WPARAM wParam, LPARAM lParam);
    void OnCustomDrawResults(NMHDR* pNMHDR, LRESULT* pResult);
    // The red Length in words, for those who do not see the colour.
    void OnGetInfoTipResults(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowNameLength(int nItem, int nLength);
    BOOL IsOverLimit(int nItem) const;
    // Ctrl+C on the list: the full paths of the selected rows, one a line.
    void CopySelectedPaths();
    // The paths as text, one a line, and as a "text/uri-list" that keeps their exact bytes.
    void CopyPathsToClipboard(const std::vector<CString>& paths);
    // Opens the editor on a row holding `strText`, with the characters from nStart to nEnd
    // selected.
    void EditRowWith(int nItem, const CString& strText, int nStart, int nEnd);

    // A row's context menu and its commands.
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    void ShortenRow(int nItem);
    void OpenContainingFolder(int nItem);
    // Ctrl+S on the list: every row, to a CSV file chosen in the save dialog.
    void ExportList();

    // Ctrl+Shift+S on the list: a plan of new names for the selected rows, or for every row.
    void ShortenRows(BOOL bAll);
    // A row whose file now has another name; the caption's count follows.
    void ShowRenamedRow(int nItem, const CString& strNewName);
    // Writes a rename made to the journal; FALSE, said once a run, when it could not.
    BOOL JournalRename(const CString& strBatch, const CString& strFolder, DWORD_PTR nFolder, const FILE_ID_INFO& fileId,
                       const CString& strOldName, const CString& strNewName);
    // Ctrl+Z on the list: the last batch of renames, also from an earlier run, renamed back.
    void UndoLastRenames();
    void ShowUndoneRow(const JOURNALENTRY& entry);

    // The window's size and place from the last run, unless they no longer fit the screen.
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    void RunSearch();
    void SearchFolder(LPCTSTR lpszFolder);
    // Tells in the "Found files" caption how far the job is.
    void UpdateFoundCaption();
    void ShowFolderInTitle(const CString& strFolder);

    // While a search runs: the rows the walk found, in its order.
    void AddFoundRows(const CFoundBatch& found);
    // Whether the window looks at the search now: every m_dwProgressInterval, and whenever the
    // walk has waited long on one folder.
    BOOL IsTimeToLook(BOOL bAtLook);
    void ShowSearchProgress(LPCTSTR lpszFolder);
    // GO! reads Stop while a search runs.
    void ShowSearching(BOOL bSearching);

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
    // The identities of the folders the last search listed; each row's item data is an index
    // here, so that a rename acts in the very folder the row was found in.
    std::vector<FILE_ID_INFO> m_folderIds;
    // The state of the job since the last search, for the "Found files" caption.
    BOOL m_bSearched = FALSE;
    BOOL m_bRootUnreadable = FALSE;
    int m_nUnreadable = 0;
    int m_nOverLimit = 0;
    UINT m_nSearchLimit = 0;
    BOOL m_bStopped = FALSE;
    // The folder a stopped search was still waiting for, or empty.
    CString m_strNoAnswer;
    // Every rename made, so that the last ones can be undone, also after a restart.
    CRenameJournal m_journal;
    BOOL m_bJournalWarned = FALSE;
    // The walk, on a thread of its own while it runs.
    CBackgroundSearch m_search;
    // The running search's last look at its progress; its start, before the first.
    DWORD m_dwLastProgress = 0;
    CString m_strGoText;
    // What was typed for a name that was not taken, and where the caret goes when the editor
    // opens on it again.
    CString m_strRetryName;
    int m_nRetryCaret = 0;
    // The row whose name is being edited, or -1.
    int m_nEditItem = -1;
    // A refused name waits for the editor to open on it again.
    BOOL m_bRetryPending = FALSE;
    // While a key that leaves the editor has its name taken: a good rename then moves on to no
    // next row.
    BOOL m_bLeavingEditor = FALSE;
    // The template's size, frame included: the dialog never gets smaller.
    SIZE m_sizeMinTrack;
};
