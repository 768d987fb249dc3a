#pragma once

// What the program knows of each row of the results list, beside the texts the list shows: the
// name's length in bytes and the folder it was found in, whose identity a rename checks. The
// red Length and the row commands read these numbers, never the cells' text.

#include "platform/kernel/handles.h"
#include "platform/mfc/afxwin.h"
#include "search/Destination.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A destination's problem with a row's file or folder, and whether it still has it.
struct ROWPROBLEM {
    NAMEPROBLEM problem;
    BOOL bFolder;
    LENGTHUNIT nLengthUnit; // of the row's length
    BOOL bHolds;
};

class CFoundRows {
public:
    // Forgets every row and folder; the rows to come are judged against `nLimit`, and are those
    // of the long-name search, or with a profile other than the byte check's, a destination's
    // problems (the profile outlives the rows).
    void Reset(UINT nLimit, const DESTPROFILE* pProfile = nullptr);
    UINT GetLimit() const { return m_nLimit; }
    // The destination the rows are problems of, or nullptr for long names.
    const DESTPROFILE* GetProfile() const { return m_pProfile; }

    // The folder the rows to come were found in. A folder keeps one index however often it is
    // added, in the order folders were first added.
    void AddFolder(const FILE_ID_INFO& id);
    // A row found in the last folder added.
    void AddRow(UINT nLength);
    // A problem of a file or folder in the last folder added; the first of its entry's rows counts
    // the entry.
    void AddProblemRow(UINT nLength, const ROWPROBLEM& problem, BOOL bFirstOfEntry);

    int GetCount() const { return int(m_rows.size()); }
    // The rows still over the limit; for a destination, those whose problem still holds.
    int GetOverLimitCount() const { return m_nOverLimit; }
    // The files and the folders the problems are about, each counted once.
    int GetProblemFileCount() const { return m_nProblemFiles; }
    int GetProblemFolderCount() const { return m_nProblemFolders; }
    // A destination's problem of a row; nullptr for a long name or a row that is not there.
    const ROWPROBLEM* GetProblem(int nItem) const;
    // The problem as the row's file or folder has it now, with the figure the Length shows.
    void SetProblem(int nItem, UINT nLength, const ROWPROBLEM& problem);
    BOOL IsFolderRow(int nItem) const;
    // The length of a row's name; 0 for a row that is not there.
    UINT GetLength(int nItem) const;
    // Whether the row's Length is a figure over its limit, which it shows in red.
    BOOL IsOverLimit(int nItem) const;
    // The index of a row's folder among those added, which plans and the journal carry: rows of
    // one folder have one index, rows of two folders two; -1 for a row that is not there.
    DWORD_PTR GetFolder(int nItem) const;
    const std::vector<FILE_ID_INFO>& GetFolderIds() const { return m_folderIds; }
    // Which row shows each name of `files` (folder identity and name), found in one pass over
    // the rows; -1 for one no row shows.
    std::vector<int> FindRows(const std::vector<std::pair<FILE_ID_INFO, CString>>& files, const CListCtrl& list) const;

    // A row's file has a name of this length now.
    void SetLength(int nItem, UINT nLength);

private:
    struct ROWRECORD {
        UINT nLength;     // of the name, in bytes
        DWORD_PTR nFolder; // index in m_folderIds
    };

    UINT m_nLimit = 0;
    const DESTPROFILE* m_pProfile = nullptr;
    int m_nOverLimit = 0;
    std::vector<ROWRECORD> m_rows;
    std::vector<ROWPROBLEM> m_problems; // one a row, for a destination
    int m_nProblemFiles = 0;
    int m_nProblemFolders = 0;
    std::vector<FILE_ID_INFO> m_folderIds;          // each folder once
    std::unordered_map<std::string, std::size_t> m_mapFolderIndex; // identity bytes to index in m_folderIds
    std::size_t m_nCurrentFolder = 0;               // of the last folder added
};
