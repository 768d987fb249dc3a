#include "app/FoundRows.h"

#include "app/ResultsList.h"

#include <string>
#include <unordered_map>

namespace {

// A folder's identity as bytes, a key for maps.
std::string FolderKey(const FILE_ID_INFO& folderId)
{
    return std::string(reinterpret_cast<const char*>(&folderId), sizeof folderId);
}

// A file as the folder's identity and the name's bytes, one key for both.
std::string FileKey(const FILE_ID_INFO& folderId, const CString& strName)
{
    std::string key = FolderKey(folderId);
    key.append(strName, std::size_t(strName.GetLength()));
    return key;
}

} // namespace

void CFoundRows::Reset(UINT nLimit)
{
    m_nLimit = nLimit;
    m_nOverLimit = 0;
    m_rows.clear();
    m_folderIds.clear();
    m_mapFolderIndex.clear();
    m_nCurrentFolder = 0;
}

void CFoundRows::AddFolder(const FILE_ID_INFO& id)
{
    // The walk comes back to a folder after each of its subfolders, so a folder met again keeps
    // the index it was given first: a plan groups rows by it and must see the whole folder.
    const auto [it, bNew] = m_mapFolderIndex.emplace(FolderKey(id), m_folderIds.size());
    if (bNew)
        m_folderIds.push_back(id);
    m_nCurrentFolder = it->second;
}

void CFoundRows::AddRow(UINT nLength)
{
    m_rows.push_back({nLength, DWORD_PTR(m_nCurrentFolder)});
    m_nOverLimit += nLength > m_nLimit ? 1 : 0;
}

UINT CFoundRows::GetLength(int nItem) const
{
    if (nItem < 0 || nItem >= GetCount())
        return 0;
    return m_rows[std::size_t(nItem)].nLength;
}

DWORD_PTR CFoundRows::GetFolder(int nItem) const
{
    if (nItem < 0 || nItem >= GetCount())
        return DWORD_PTR(-1);
    return m_rows[std::size_t(nItem)].nFolder;
}

std::vector<int> CFoundRows::FindRows(const std::vector<std::pair<FILE_ID_INFO, CString>>& files, const CListCtrl& list) const
{
    std::unordered_map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < files.size(); ++i)
        wanted.emplace(FileKey(files[i].first, files[i].second), i);
    std::vector<int> found(files.size(), -1);
    for (int nItem = 0; nItem < GetCount(); ++nItem) {
        const DWORD_PTR nFolder = m_rows[std::size_t(nItem)].nFolder;
        if (nFolder >= m_folderIds.size())
            continue;
        const auto it = wanted.find(FileKey(m_folderIds[nFolder], list.GetItemText(nItem, rcName)));
        if (it != wanted.end())
            found[it->second] = nItem;
    }
    return found;
}

void CFoundRows::SetLength(int nItem, UINT nLength)
{
    if (nItem < 0 || nItem >= GetCount())
        return;
    ROWRECORD& row = m_rows[std::size_t(nItem)];
    m_nOverLimit += (nLength > m_nLimit ? 1 : 0) - (row.nLength > m_nLimit ? 1 : 0);
    row.nLength = nLength;
}
