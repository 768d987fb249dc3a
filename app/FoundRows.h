#pragma once

// What the program knows of each row of the results list, beside the texts the list shows: the
// name's length in bytes and the folder it was found in, whose identity a rename checks. The
// red Length and the row commands read these numbers, never the cells' text.

#include "platform/kernel/handles.h"
#include "platform/mfc/afxwin.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CFoundRows {
public:
    // Forgets every row and folder; the rows to come are judged against `nLimit`.
    void Reset(UINT nLimit);
    UINT GetLimit() const { return m_nLimit; }

    // The folder the rows to come were found in. A folder keeps one index however often it is
    // added, in the order folders were first added.
    void AddFolder(const FILE_ID_INFO& id);
    // A row found in the last folder added.
    void AddRow(UINT nLength);

    int GetCount() const { return int(m_rows.size()); }
    int GetOverLimitCount() const { return m_nOverLimit; }
    // The length of a row's name; 0 for a row that is not there.
    UINT GetLength(int nItem) const;
    BOOL IsOverLimit(int nItem) const { return GetLength(nItem) > m_nLimit; }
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
    int m_nOverLimit = 0;
    std::vector<ROWRECORD> m_rows;
    std::vector<FILE_ID_INFO> m_folderIds;          // each folder once
    std::unordered_map<std::string, std::size_t> m_mapFolderIndex; // identity bytes to index in m_folderIds
    std::size_t m_nCurrentFolder = 0;               // of the last folder added
};
