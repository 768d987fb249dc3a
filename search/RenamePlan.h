#pragma once

// Shortening many names at once: a free short name for each chosen row, checked in its folder.

#include "platform/mfc/cstring.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Whether a row of the plan is renamed when the plan is applied.
enum PLANSTATE {
    psLeftOut, // no new name: strReason says why
    psPlanned, // renamed to strNewName
};

// One row chosen for the plan.
struct PLANROW {
    CString strFolder;   // as the list shows it, ending in a separator
    DWORD_PTR nFolder;   // the row's folder identity; rows with the same value share a folder
    CString strOldName;
    CString strNewName;  // the proposal; empty when the row is left out
    CString strReason;   // why the row is left out; empty while it is planned
    PLANSTATE nState = psLeftOut; // set by the plan
};

// Every name in a folder (all entries, hidden ones too; "." and ".." may be included or not);
// FALSE when the folder cannot be read.
using FOLDERLISTER = std::function<BOOL(const CString& strFolder, std::vector<CString>& names)>;

// The key under which two names are one name on a target that normalizes and ignores case.
CString GetNameCollisionKey(const CString& strName);
// Whether a key is that of a name that is no text: its bytes, only ASCII letters folded.
BOOL IsNotTextKey(std::string_view key);

// Natural order: runs of digits compare by their value ("version 2" before "version 10"), the
// rest byte by byte, and names equal so far by their bytes, so that the order is total; -1, 0, 1.
int CompareNaturalOrder(std::string_view first, std::string_view second);

// Lists the folders through the platform's FindFirstFileA/FindNextFileA (platform/kernel/find.h).
BOOL ListFolderNames(const CString& strFolder, std::vector<CString>& names);

class CRenamePlan {
public:
    // Proposes SuggestShortName's name for each row, never one that FindNameFault refuses; like
    // names of a folder take their copy numbers in the natural order of their old names (runs
    // of digits by value, the rest byte by byte).
    CRenamePlan(std::vector<PLANROW> rows, UINT nLimit, const FOLDERLISTER& listFolder = ListFolderNames);
    // A plan whose proposals were made already (a destination's fixes): a row with a new name is
    // planned with it, one without is left out, and each keeps its strReason as its note. The
    // folders are listed so that a name typed later is checked against what they hold.
    static CRenamePlan FromProposals(std::vector<PLANROW> rows, UINT nLimit, const FOLDERLISTER& listFolder = ListFolderNames);
    const std::vector<PLANROW>& GetRows() const;
    UINT GetLimit() const;
    // Rows with a proposal.
    int GetPlannedCount() const;
    // Whether `strName` may be row nRow's new name: no other name of its folder (its own old name
    // aside) and no other row's proposal in that folder has the same key.
    BOOL IsNameFree(int nRow, const CString& strName) const;
    // A name the person typed in the plan (checked by the caller with IsNameFree and the rename
    // rules); it now takes its key from the others.
    void SetNewName(int nRow, const CString& strName);
    // The person leaves a row out; `strReason` is shown beside it.
    void LeaveOut(int nRow, const CString& strReason);

private:
    // The rows as they are, nothing listed or proposed yet.
    struct CAsGiven {};
    CRenamePlan(std::vector<PLANROW> rows, UINT nLimit, CAsGiven);

    // What one folder holds, by collision key. A key may count more than once: a folder on a
    // target that tells case apart can hold "Report.txt" and "report.txt" side by side.
    struct FOLDERNAMES {
        BOOL bRead = FALSE;                        // FALSE: nothing is known, so no name is free
        std::unordered_map<std::string, int> mapExisting; // the listing, with every chosen row's old name
        std::unordered_map<std::string, int> mapProposed; // the proposals of the folder's rows
        // The next copy number to try for each width's first name (by key): names are only added
        // while the plan is made, so a name passed once stays taken.
        std::unordered_map<std::string, ULONGLONG> mapNextCopy;
    };

    BOOL IsValidRow(int nRow) const;
    FOLDERNAMES& FolderOf(int nRow);
    const FOLDERNAMES& FolderOf(int nRow) const;
    void AddProposal(int nRow, const CString& strName);
    void RemoveProposal(int nRow);
    void ReadFolders(const FOLDERLISTER& listFolder);
    void ProposeNames();
    void ProposeName(int nRow);

    std::vector<PLANROW> m_rows;
    UINT m_nLimit;
    std::vector<FOLDERNAMES> m_folders;
    std::vector<std::size_t> m_folderOfRow; // per row, its index into m_folders
    std::vector<std::string> m_oldKeys;     // per row, the key of its old name
};
