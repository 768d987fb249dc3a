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

// Whether a problem is one of length, which the Length column shows in red while it holds.
BOOL IsLengthProblem(const ROWPROBLEM& problem)
{
    return problem.problem.nKind == pkNameTooLong || problem.problem.nKind == pkPathTooLong;
}

} // namespace

void CFoundRows::Reset(UINT nLimit, const DESTPROFILE* pProfile)
{
    m_nLimit = nLimit;
    m_pProfile = pProfile != nullptr && !pProfile->bFilesOnly ? pProfile : nullptr;
    m_nOverLimit = 0;
    m_rows.clear();
    m_problems.clear();
    m_nProblemFiles = 0;
    m_nProblemFolders = 0;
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

void CFoundRows::AddProblemRow(UINT nLength, const ROWPROBLEM& problem, BOOL bFirstOfEntry)
{
    m_rows.push_back({nLength, DWORD_PTR(m_nCurrentFolder)});
    m_problems.push_back(problem);
    m_nOverLimit += problem.bHolds ? 1 : 0;
    // A file or folder with several problems has a row for each, and counts once.
    if (bFirstOfEntry)
        ++(problem.bFolder ? m_nProblemFolders : m_nProblemFiles);
}

const ROWPROBLEM* CFoundRows::GetProblem(int nItem) const
{
    if (nItem < 0 || std::size_t(nItem) >= m_problems.size())
        return nullptr;
    return &m_problems[std::size_t(nItem)];
}

void CFoundRows::SetProblem(int nItem, UINT nLength, const ROWPROBLEM& problem)
{
    if (nItem < 0 || std::size_t(nItem) >= m_problems.size())
        return;
    ROWPROBLEM& row = m_problems[std::size_t(nItem)];
    m_nOverLimit += (problem.bHolds ? 1 : 0) - (row.bHolds ? 1 : 0);
    row = problem;
    m_rows[std::size_t(nItem)].nLength = nLength;
}

BOOL CFoundRows::IsFolderRow(int nItem) const
{
    const ROWPROBLEM* pProblem = GetProblem(nItem);
    return pProblem != nullptr && pProblem->bFolder;
}

BOOL CFoundRows::IsOverLimit(int nItem) const
{
    if (m_pProfile == nullptr)
        return GetLength(nItem) > m_nLimit;
    const ROWPROBLEM* pProblem = GetProblem(nItem);
    return pProblem != nullptr && pProblem->bHolds && IsLengthProblem(*pProblem);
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
        CString strName = list.GetItemText(nItem, rcName);
        if (IsFolderRow(nItem))
            strName = strName.Left(strName.GetLength() - 1);
        const auto it = wanted.find(FileKey(m_folderIds[nFolder], strName));
        if (it != wanted.end())
            found[it->second] = nItem;
    }
    return found;
}

void CFoundRows::SetLength(int nItem, UINT nLength)
{
    if (nItem < 0 || nItem >= GetCount() || m_pProfile != nullptr)
        return;
    ROWRECORD& row = m_rows[std::size_t(nItem)];
    m_nOverLimit += (nLength > m_nLimit ? 1 : 0) - (row.nLength > m_nLimit ? 1 : 0);
    row.nLength = nLength;
}
