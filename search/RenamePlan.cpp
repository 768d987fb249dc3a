#include "search/RenamePlan.h"

#include "platform/kernel/find.h"
#include "platform/kernel/lasterror.h"
#include "search/CharacterBreaks.h"
#include "search/RenameRules.h"
#include "search/ShortName.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <utility>

namespace {

// Never a byte of UTF-8, so the key of a name that is no text cannot equal the key of one that is.
constexpr char chNotTextKey = '\xFF';

// The bytes themselves, with only ASCII letters folded, as nothing is known of how a target
// would read the rest; two such names stay apart unless ASCII case is all that differs.
std::string NotTextKey(std::string_view name)
{
    std::string key(1, chNotTextKey);
    for (const char ch : name)
        key += ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
    return key;
}

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

std::string KeyOf(std::string_view name);

std::string KeyOf(const CString& strName)
{
    return KeyOf(std::string_view(strName));
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

int CompareNaturalOrder(std::string_view first, std::string_view second)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < first.size() && j < second.size()) {
        if (!IsDigit(first[i]) || !IsDigit(second[j])) {
            if (first[i] != second[j])
                return static_cast<unsigned char>(first[i]) < static_cast<unsigned char>(second[j]) ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        std::size_t iEnd = i;
        while (iEnd < first.size() && IsDigit(first[iEnd]))
            ++iEnd;
        std::size_t jEnd = j;
        while (jEnd < second.size() && IsDigit(second[jEnd]))
            ++jEnd;
        std::string_view firstRun = first.substr(i, iEnd - i);
        std::string_view secondRun = second.substr(j, jEnd - j);
        while (firstRun.size() > 1 && firstRun.front() == '0')
            firstRun.remove_prefix(1);
        while (secondRun.size() > 1 && secondRun.front() == '0')
            secondRun.remove_prefix(1);
        if (firstRun.size() != secondRun.size())
            return firstRun.size() < secondRun.size() ? -1 : 1;
        if (const int nOrder = firstRun.compare(secondRun); nOrder != 0)
            return nOrder < 0 ? -1 : 1;
        i = iEnd;
        j = jEnd;
    }
    if (i < first.size() || j < second.size())
        return i < first.size() ? 1 : -1;
    const int nBytes = first.compare(second);
    return nBytes < 0 ? -1 : (nBytes > 0 ? 1 : 0);
}


BOOL IsNotTextKey(std::string_view key)
{
    return !key.empty() && key.front() == chNotTextKey ? TRUE : FALSE;
}

CString GetNameCollisionKey(const CString& strName)
{
    return CString(KeyOf(std::string_view(strName)));
}

namespace {

std::string KeyOf(std::string_view name)
{
    // Most names are plain ASCII, whose key is its lower case in every code page (no lead byte is
    // below 0x80); a plan of many like names asks for thousands of keys.
    if (std::all_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        std::string key(name);
        for (char& ch : key)
            ch = ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
        return key;
    }
    const std::optional<std::string> utf8 = CodePageToUtf8(name);
    if (!utf8)
        return NotTextKey(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return NotTextKey(name);
    // Folding works on the decomposed form, as a mark that folds (the Greek iota below) may sit
    // inside a precomposed letter; composing again afterwards gives one form for every spelling.
    icu::UnicodeString text = nfd->normalize(icu::UnicodeString::fromUTF8(*utf8), status);
    text.foldCase();
    text = nfc->normalize(text, status);
    if (U_FAILURE(status))
        return NotTextKey(name);
    std::string key;
    text.toUTF8String(key);
    return key;
}

} // namespace

BOOL ListFolderNames(const CString& strFolder, std::vector<CString>& names)
{
    names.clear();
    WIN32_FIND_DATAA found{};
    const HANDLE first = FindFirstFileA(strFolder + "*", &found);
    // "." is always listed, so a folder that gives nothing could not be read.
    if (first == INVALID_HANDLE_VALUE)
        return FALSE;
    const FindHandle find(first);
    do
        names.emplace_back(found.cFileName);
    while (FindNextFileA(find.get(), &found));
    // A listing that broke off would hide the names after the break.
    return GetLastError() == ERROR_NO_MORE_FILES;
}

CRenamePlan::CRenamePlan(std::vector<PLANROW> rows, UINT nLimit, const FOLDERLISTER& listFolder)
    : m_rows(std::move(rows))
    , m_nLimit(nLimit)
{
    for (PLANROW& row : m_rows) {
        row.strNewName.Empty();
        row.strReason.Empty();
        row.nState = psLeftOut;
        m_oldKeys.push_back(KeyOf(row.strOldName));
    }
    ReadFolders(listFolder);
    ProposeNames();
}

CRenamePlan::CRenamePlan(std::vector<PLANROW> rows, UINT nLimit, CAsGiven)
    : m_rows(std::move(rows))
    , m_nLimit(nLimit)
{
}

CRenamePlan CRenamePlan::FromProposals(std::vector<PLANROW> rows, UINT nLimit, const FOLDERLISTER& listFolder)
{
    CRenamePlan plan(std::move(rows), nLimit, CAsGiven());
    for (const PLANROW& row : plan.m_rows)
        plan.m_oldKeys.push_back(KeyOf(row.strOldName));
    plan.ReadFolders(listFolder);
    for (std::size_t nRow = 0; nRow < plan.m_rows.size(); ++nRow) {
        PLANROW& row = plan.m_rows[nRow];
        row.nState = row.strNewName.IsEmpty() ? psLeftOut : psPlanned;
        if (row.nState == psPlanned)
            plan.AddProposal(int(nRow), row.strNewName);
    }
    return plan;
}

const std::vector<PLANROW>& CRenamePlan::GetRows() const
{
    return m_rows;
}

UINT CRenamePlan::GetLimit() const
{
    return m_nLimit;
}

int CRenamePlan::GetPlannedCount() const
{
    int nPlanned = 0;
    for (const PLANROW& row : m_rows)
        nPlanned += row.nState == psPlanned ? 1 : 0;
    return nPlanned;
}

BOOL CRenamePlan::IsNameFree(int nRow, const CString& strName) const
{
    if (!IsValidRow(nRow))
        return FALSE;
    const FOLDERNAMES& folder = FolderOf(nRow);
    if (!folder.bRead)
        return FALSE;
    const std::string key = KeyOf(strName);
    const PLANROW& row = m_rows[std::size_t(nRow)];
    // The row's own file gives its name up as it is renamed, so a change of case alone is free;
    // its own proposal is being replaced.
    int nExisting = 0;
    if (const auto it = folder.mapExisting.find(key); it != folder.mapExisting.end())
        nExisting = it->second - (key == m_oldKeys[std::size_t(nRow)] ? 1 : 0);
    int nProposed = 0;
    if (const auto it = folder.mapProposed.find(key); it != folder.mapProposed.end())
        nProposed = it->second - (row.nState == psPlanned && KeyOf(row.strNewName) == key ? 1 : 0);
    return nExisting == 0 && nProposed == 0;
}

void CRenamePlan::SetNewName(int nRow, const CString& strName)
{
    if (!IsValidRow(nRow) || strName.IsEmpty())
        return;
    PLANROW& row = m_rows[std::size_t(nRow)];
    if (row.nState == psPlanned && row.strNewName == strName)
        return;
    RemoveProposal(nRow);
    row.strNewName = strName;
    row.strReason.Empty();
    row.nState = psPlanned;
    AddProposal(nRow, strName);
}

void CRenamePlan::LeaveOut(int nRow, const CString& strReason)
{
    if (!IsValidRow(nRow))
        return;
    RemoveProposal(nRow);
    PLANROW& row = m_rows[std::size_t(nRow)];
    row.strNewName.Empty();
    row.strReason = strReason;
    row.nState = psLeftOut;
}

BOOL CRenamePlan::IsValidRow(int nRow) const
{
    return nRow >= 0 && std::size_t(nRow) < m_rows.size() ? TRUE : FALSE;
}

CRenamePlan::FOLDERNAMES& CRenamePlan::FolderOf(int nRow)
{
    return m_folders[m_folderOfRow[std::size_t(nRow)]];
}

const CRenamePlan::FOLDERNAMES& CRenamePlan::FolderOf(int nRow) const
{
    return m_folders[m_folderOfRow[std::size_t(nRow)]];
}

void CRenamePlan::AddProposal(int nRow, const CString& strName)
{
    ++FolderOf(nRow).mapProposed[KeyOf(strName)];
}

void CRenamePlan::RemoveProposal(int nRow)
{
    const PLANROW& row = m_rows[std::size_t(nRow)];
    if (row.nState != psPlanned)
        return;
    const CString& strName = row.strNewName;
    std::unordered_map<std::string, int>& mapProposed = FolderOf(nRow).mapProposed;
    const auto it = mapProposed.find(KeyOf(strName));
    if (it != mapProposed.end() && --it->second == 0)
        mapProposed.erase(it);
}

void CRenamePlan::ReadFolders(const FOLDERLISTER& listFolder)
{
    std::unordered_map<DWORD_PTR, std::size_t> mapFolderIndex;
    std::vector<std::vector<std::string>> names;
    for (const PLANROW& row : m_rows) {
        const auto [it, bNew] = mapFolderIndex.emplace(row.nFolder, m_folders.size());
        m_folderOfRow.push_back(it->second);
        if (bNew) {
            m_folders.emplace_back();
            names.emplace_back();
            std::vector<CString> listed;
            if (listFolder && listFolder(row.strFolder, listed)) {
                m_folders.back().bRead = TRUE;
                names.back().reserve(listed.size());
                for (const CString& strName : listed)
                    names.back().emplace_back(std::string_view(strName));
            }
        }
        // A chosen file the listing missed is still taken: the search saw it, and it may be back
        // by the time the plan is carried out.
        names[it->second].emplace_back(std::string_view(row.strOldName));
    }
    for (std::size_t nFolder = 0; nFolder < m_folders.size(); ++nFolder) {
        std::vector<std::string>& folderNames = names[nFolder];
        std::sort(folderNames.begin(), folderNames.end());
        folderNames.erase(std::unique(folderNames.begin(), folderNames.end()), folderNames.end());
        m_folders[nFolder].mapExisting.reserve(folderNames.size());
        for (const std::string& name : folderNames)
            ++m_folders[nFolder].mapExisting[KeyOf(std::string_view(name))];
    }
}

void CRenamePlan::ProposeNames()
{
    // Like names take their copy numbers in the order of their old names, not of the walk, so
    // that "version 2" is not given " (7)" for having been listed late.
    std::vector<int> order(m_rows.size());
    for (std::size_t nRow = 0; nRow < order.size(); ++nRow)
        order[nRow] = int(nRow);
    std::stable_sort(order.begin(), order.end(), [this](int nFirst, int nSecond) {
        return CompareNaturalOrder(std::string_view(m_rows[std::size_t(nFirst)].strOldName),
                              std::string_view(m_rows[std::size_t(nSecond)].strOldName)) < 0;
    });
    for (const int nRow : order)
        ProposeName(nRow);
}

void CRenamePlan::ProposeName(int nRow)
{
    PLANROW& row = m_rows[std::size_t(nRow)];
    if (UINT(row.strOldName.GetLength()) <= m_nLimit) {
        row.strReason = "Already within the limit";
        return;
    }
    FOLDERNAMES& folder = FolderOf(nRow);
    if (!folder.bRead) {
        row.strReason = "The folder cannot be read";
        return;
    }
    CString strFault;
    const CString strNewName = SuggestShortName(
        row.strOldName, m_nLimit, [&](const CString& strName) { return IsNameFree(nRow, strName) ? FALSE : TRUE; },
        &strFault, [&](const CString& strFirstOfWidth) -> ULONGLONG& { return folder.mapNextCopy[KeyOf(strFirstOfWidth)]; });
    if (strNewName.IsEmpty()) {
        row.strReason = strFault.IsEmpty() ? CString("No name within the limit is free in this folder") : strFault;
        return;
    }
    // A name the rename would refuse is never offered: a refused character of the old name is
    // still there after the cut, so the row waits for the person to type a name.
    int nCaret = 0;
    if (!FindNameFault(strNewName, nCaret).IsEmpty()) {
        row.strReason = FindRefusedChar(strNewName) != -1 ? "Its name holds a character Windows refuses: type a new name"
                                                          : "Windows would not keep its short name as it is: type a new name";
        return;
    }
    row.strNewName = strNewName;
    row.nState = psPlanned;
    AddProposal(nRow, strNewName);
}
