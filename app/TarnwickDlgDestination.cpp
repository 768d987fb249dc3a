#include "app/TarnwickDlg.h"

#include "resources/resource.h"
#include "search/DestinationCheck.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace {

// The settings section of the "Check for" choice.
constexpr char szCheckSection[] = "Check";

// The name as a row shows it: a folder with a separator after it.
CString GetShownName(const CString& strName, BOOL bFolder)
{
    return bFolder ? strName + "/" : strName;
}

} // namespace

void CTarnwickDlg::InitCheckFor()
{
    for (const DESTPROFILE& profile : GetDestinationProfiles())
        m_checkFor.AddString(profile.lpszTitle);
    m_choice.Read(szCheckSection);
    ShowChoice();
}

void CTarnwickDlg::ShowChoice()
{
    m_checkFor.SetCurSel(m_choice.GetIndex());
    // The byte check starts at 0 in every run, as the field always has.
    m_nLimit = m_choice.GetLimit();
    SetDlgItemTextA(m_hWnd, IDC_LIMIT, std::to_string(m_nLimit).c_str());
    SetDlgItemTextA(m_hWnd, IDC_LIMIT_UNIT, m_choice.GetUnitLabel());
    // Only a destination with a path limit counts the folder the files go to.
    const BOOL bInto = m_choice.HasPathLimit();
    SetDlgItemTextA(m_hWnd, IDC_INTO, bInto ? LPCTSTR(m_choice.GetInto()) : "");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_INTO), bInto);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_INTO_LABEL), bInto);
}

void CTarnwickDlg::KeepChoiceFields()
{
    // A limit the field cannot give as a number is left as it was kept; GO! says what is wrong.
    char szLimit[32] = "";
    GetDlgItemTextA(m_hWnd, IDC_LIMIT, szLimit, int(sizeof szLimit));
    char* pszEnd = nullptr;
    const unsigned long nLimit = std::strtoul(szLimit, &pszEnd, 10);
    const BOOL bNumber = pszEnd != szLimit && *pszEnd == '\0' && szLimit[0] != '-' && nLimit <= 0xFFFFFFFFul;
    CString strInto;
    GetDlgItemTextA(m_hWnd, IDC_INTO, strInto.GetBuffer(4096), 4096);
    strInto.ReleaseBuffer(-1);
    m_choice.Keep(bNumber ? UINT(nLimit) : m_choice.GetLimit(), strInto);
}

void CTarnwickDlg::OnCheckForChange()
{
    const int nIndex = m_checkFor.GetCurSel();
    if (nIndex == CB_ERR || nIndex == m_choice.GetIndex())
        return;
    KeepChoiceFields();
    m_choice.Choose(nIndex);
    ShowChoice();
}

void CTarnwickDlg::SaveChoice()
{
    KeepChoiceFields();
    m_choice.Write(szCheckSection);
}

void CTarnwickDlg::ShowProblemColumn(BOOL bShown)
{
    if (bShown == m_bProblemColumn)
        return;
    m_bProblemColumn = bShown;
    if (bShown)
        m_list.InsertColumn(rcProblem, "Problem", LVCFMT_LEFT, -1, rcProblem);
    else
        m_list.DeleteColumn(rcProblem);
}

CString CTarnwickDlg::GetRowName(int nItem) const
{
    const CString strShown = m_list.GetItemText(nItem, rcName);
    return m_rows.IsFolderRow(nItem) ? strShown.Left(strShown.GetLength() - 1) : strShown;
}

void CTarnwickDlg::AddProblemRows(const CFoundBatch& found)
{
    const DESTPROFILE& profile = *m_rows.GetProfile();
    // Most problems of a tree are a few texts told again and again, "path is 262 UTF-16 units;
    // Windows takes 259": a problem without a detail is put in words once a batch.
    std::unordered_map<std::uint64_t, CString> described;
    std::string strShown;
    int nBatchFolder = -1;
    for (std::size_t i = 0; i < found.files.size(); ++i) {
        const CFoundBatch::CFile& file = found.files[i];
        const CFoundBatch::CProblem& problem = found.problems[i];
        if (file.nFolder != nBatchFolder) {
            nBatchFolder = file.nFolder;
            m_rows.AddFolder(found.folders[std::size_t(nBatchFolder)].id);
        }
        const ROWPROBLEM row{{problem.nKind, problem.nFigure, problem.nLimit, problem.nUnit, found.Text(problem.nDetail)},
                             problem.bFolder, problem.nLengthUnit, TRUE};
        const int nItem = m_list.GetItemCount();
        m_rows.AddProblemRow(UINT(file.nLength), row, problem.bFirstOfEntry);
        strShown = found.Text(file.nName);
        if (problem.bFolder)
            strShown += '/';
        m_list.InsertItem(LVIF_TEXT, nItem, strShown.c_str(), 0, 0, 0, 0);
        char szLength[16];
        *std::to_chars(szLength, szLength + sizeof szLength - 1, file.nLength).ptr = '\0';
        m_list.SetItemText(nItem, rcLength, szLength);
        m_list.SetItemText(nItem, rcFolder, found.Text(found.folders[std::size_t(file.nFolder)].nPath));
        if (row.problem.strDetail.IsEmpty() && problem.nFigure < (1u << 24) && problem.nLimit < (1u << 24)) {
            const std::uint64_t nKey = (std::uint64_t(problem.nKind) << 56) | (std::uint64_t(problem.nUnit) << 48)
                | (std::uint64_t(problem.nFigure) << 24) | problem.nLimit;
            auto it = described.find(nKey);
            if (it == described.end())
                it = described.emplace(nKey, DescribeProblem(profile, row.problem)).first;
            m_list.SetItemText(nItem, rcProblem, it->second);
        } else {
            m_list.SetItemText(nItem, rcProblem, DescribeProblem(profile, row.problem));
        }
    }
}

void CTarnwickDlg::ShowRecheckedRow(int nItem, const CString& strName, const CString& strFolder, const CDestinationPaths& paths)
{
    const DESTPROFILE& profile = *m_rows.GetProfile();
    ROWPROBLEM row = *m_rows.GetProblem(nItem);
    const NAMEPROBLEM before = row.problem;
    row.bHolds = RecheckProblem(profile, m_rows.GetLimit(), paths, strFolder, strName, row.bFolder, row.problem);
    // The Length shows the figure the problem is about, or the name's own length.
    UINT nLength = row.problem.nFigure;
    if (row.problem.nLimit == 0 && !MeasureText(std::string_view(strName), row.nLengthUnit, nLength))
        nLength = UINT(strName.GetLength());
    m_rows.SetProblem(nItem, nLength, row);
    ShowNameLength(nItem, int(nLength));
    // A problem gone says what it was, so that the row still tells why it was listed.
    m_list.SetItemText(nItem, rcProblem, row.bHolds ? DescribeProblem(profile, row.problem) : "fixed (was: " + DescribeProblem(profile, before) + ")");
}

void CTarnwickDlg::ShowRenamedEntry(int nItem, const CString& strOldName, const CString& strNewName)
{
    const DWORD_PTR nFolder = m_rows.GetFolder(nItem);
    const BOOL bFolder = m_rows.IsFolderRow(nItem);
    const CString strFolder = m_list.GetItemText(nItem, rcFolder);
    const CDestinationPaths paths(*m_rows.GetProfile(), m_run.GetRoot(), m_run.GetInto());
    // Below a folder renamed, every row shows the folder's new path and is checked again.
    const CString strOldPath = strFolder + strOldName + "/";
    const CString strNewPath = strFolder + strNewName + "/";
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        const ROWPROBLEM* pRow = m_rows.GetProblem(nRow);
        if (pRow == nullptr)
            continue;
        const BOOL bSameFolder = m_rows.GetFolder(nRow) == nFolder;
        const CString strName = GetRowName(nRow);
        if (bSameFolder && pRow->bFolder == bFolder && strName == strOldName) {
            // Every problem of the entry renamed.
            m_list.SetItemText(nRow, rcName, GetShownName(strNewName, bFolder));
            ShowRecheckedRow(nRow, strNewName, strFolder, paths);
        } else if (bSameFolder && pRow->problem.strDetail == strOldName
                   && (pRow->problem.nKind == pkSameNameIgnoringCase || pRow->problem.nKind == pkSameNameAfterNormalization)) {
            // Its twin: the name it was the same as is no longer there.
            ROWPROBLEM twin = *pRow;
            twin.problem.strDetail = strNewName;
            m_rows.SetProblem(nRow, m_rows.GetLength(nRow), twin);
            ShowRecheckedRow(nRow, strName, strFolder, paths);
        } else if (bFolder) {
            const CString strRowFolder = m_list.GetItemText(nRow, rcFolder);
            if (strRowFolder.GetLength() < strOldPath.GetLength() || strRowFolder.Left(strOldPath.GetLength()) != strOldPath)
                continue;
            const CString strMoved = strNewPath + strRowFolder.Mid(strOldPath.GetLength());
            m_list.SetItemText(nRow, rcFolder, strMoved);
            ShowRecheckedRow(nRow, strName, strMoved, paths);
        }
    }
}

CString CTarnwickDlg::FindDestinationFault(const CString& strNewName) const
{
    // Beside the rules every new name meets, the destination's own: what it would refuse is
    // refused here too. A name still too long is the person's choice, as it always has been.
    const DESTPROFILE* pProfile = m_rows.GetProfile();
    if (pProfile == nullptr)
        return CString();
    std::vector<NAMEPROBLEM> problems;
    CheckName(*pProfile, m_rows.GetLimit(), std::string_view(strNewName), problems);
    for (const NAMEPROBLEM& problem : problems)
        if (problem.nKind != pkNameTooLong)
        {
            std::string strWho(pProfile->lpszShort);
            strWho[0] = char(std::toupper(static_cast<unsigned char>(strWho[0])));
            return CString(strWho.c_str()) + " cannot take this name (" + DescribeProblem(*pProfile, problem)
                + ").\n\nPlease choose another name.  The file has not been renamed.";
        }
    return CString();
}

int CTarnwickDlg::GetTypedFigure(int nItem, const CString& strTyped) const
{
    // While a name is typed, the Length follows it in the figure the row is about.
    const ROWPROBLEM* pRow = m_rows.GetProblem(nItem);
    if (pRow == nullptr)
        return strTyped.GetLength();
    UINT nTyped = 0;
    if (pRow->problem.nKind == pkPathTooLong) {
        const CString strOld = GetRowName(nItem);
        UINT nOld = 0;
        if (MeasureText(std::string_view(strTyped), pRow->problem.nUnit, nTyped) && MeasureText(std::string_view(strOld), pRow->problem.nUnit, nOld))
            return int(m_rows.GetLength(nItem) - nOld + nTyped);
        return int(m_rows.GetLength(nItem));
    }
    return MeasureText(std::string_view(strTyped), pRow->nLengthUnit, nTyped) ? int(nTyped) : strTyped.GetLength();
}
