#include "app/TarnwickDlg.h"

#include "app/DestinationPlan.h"
#include "app/RenamePlanDlg.h"
#include "resources/resource.h"
#include "search/DestinationCheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    ShowRenamedEntries({{m_rows.GetFolder(nItem), m_rows.IsFolderRow(nItem), m_list.GetItemText(nItem, rcFolder), strOldName, strNewName}});
}

BOOL CTarnwickDlg::ShowRenameInRow(int nRow, const CRenamedEntry& rename, const CDestinationPaths& paths)
{
    const ROWPROBLEM* pRow = m_rows.GetProblem(nRow);
    if (pRow == nullptr)
        return FALSE;
    const BOOL bSameFolder = m_rows.GetFolder(nRow) == rename.nFolder;
    const CString strName = GetRowName(nRow);
    if (bSameFolder && pRow->bFolder == rename.bFolder && strName == rename.strOldName) {
        // Every problem of the entry renamed.
        m_list.SetItemText(nRow, rcName, GetShownName(rename.strNewName, rename.bFolder));
        ShowRecheckedRow(nRow, rename.strNewName, rename.strFolder, paths);
        return TRUE;
    }
    if (bSameFolder && pRow->problem.strDetail == rename.strOldName
        && (pRow->problem.nKind == pkSameNameIgnoringCase || pRow->problem.nKind == pkSameNameAfterNormalization)) {
        // Its twin: the name it was the same as is no longer there.
        ROWPROBLEM twin = *pRow;
        twin.problem.strDetail = rename.strNewName;
        m_rows.SetProblem(nRow, m_rows.GetLength(nRow), twin);
        ShowRecheckedRow(nRow, strName, rename.strFolder, paths);
        return TRUE;
    }
    if (!rename.bFolder)
        return FALSE;
    // Below a folder renamed, every row shows the folder's new path and is checked again.
    const CString strOldPath = rename.strFolder + rename.strOldName + "/";
    const CString strRowFolder = m_list.GetItemText(nRow, rcFolder);
    if (strRowFolder.GetLength() < strOldPath.GetLength() || strRowFolder.Left(strOldPath.GetLength()) != strOldPath)
        return FALSE;
    const CString strMoved = rename.strFolder + rename.strNewName + "/" + strRowFolder.Mid(strOldPath.GetLength());
    m_list.SetItemText(nRow, rcFolder, strMoved);
    ShowRecheckedRow(nRow, strName, strMoved, paths);
    return TRUE;
}

void CTarnwickDlg::ShowRenamedEntries(const std::vector<CRenamedEntry>& renamed)
{
    if (renamed.empty())
        return;
    const CDestinationPaths paths(*m_rows.GetProfile(), m_run.GetRoot(), m_run.GetInto());
    // A rename changes a row only through its folder and name, its twin's name, or a folder above
    // it, so each row looks up the renames that can, in their order, instead of trying them all.
    const auto Key = [](DWORD_PTR nFolder, const CString& strName) {
        return std::to_string(nFolder) + '/' + std::string(std::string_view(strName));
    };
    std::unordered_map<std::string, std::vector<std::size_t>> byName;  // folder index and old name
    std::unordered_map<std::string, std::vector<std::size_t>> byPath;  // a folder's old path
    for (std::size_t i = 0; i < renamed.size(); ++i) {
        byName[Key(renamed[i].nFolder, renamed[i].strOldName)].push_back(i);
        if (renamed[i].bFolder)
            byPath[std::string(std::string_view(renamed[i].strFolder + renamed[i].strOldName + "/"))].push_back(i);
    }
    // The first rename from nFrom on that the key names, if it comes before nNext.
    const auto NextIn = [](const std::unordered_map<std::string, std::vector<std::size_t>>& index, const std::string& key,
                           std::size_t nFrom, std::size_t& nNext) {
        const auto it = index.find(key);
        if (it == index.end())
            return;
        const auto at = std::lower_bound(it->second.begin(), it->second.end(), nFrom);
        if (at != it->second.end())
            nNext = std::min(nNext, *at);
    };
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        const ROWPROBLEM* pRow = m_rows.GetProblem(nRow);
        if (pRow == nullptr)
            continue;
        // nDone renames have been looked at for this row.
        for (std::size_t nDone = 0;;) {
            pRow = m_rows.GetProblem(nRow);
            std::size_t nNext = renamed.size();
            const DWORD_PTR nFolder = m_rows.GetFolder(nRow);
            NextIn(byName, Key(nFolder, GetRowName(nRow)), nDone, nNext);
            NextIn(byName, Key(nFolder, pRow->problem.strDetail), nDone, nNext);
            const CString strFolder = m_list.GetItemText(nRow, rcFolder);
            const std::string_view folder(strFolder);
            for (std::size_t nSlash = folder.find('/'); nSlash != std::string_view::npos; nSlash = folder.find('/', nSlash + 1))
                NextIn(byPath, std::string(folder.substr(0, nSlash + 1)), nDone, nNext);
            if (nNext == renamed.size())
                break;
            ShowRenameInRow(nRow, renamed[nNext], paths);
            nDone = nNext + 1;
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
            return DescribeRefusal(*pProfile, DescribeProblem(*pProfile, problem));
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

BOOL CTarnwickDlg::IsShortenedByItsName(int nItem) const
{
    const ROWPROBLEM* pRow = m_rows.GetProblem(nItem);
    return m_rows.GetProfile() == nullptr || (pRow != nullptr && pRow->bHolds && pRow->problem.nKind == pkNameTooLong);
}

void CTarnwickDlg::FixAllRows()
{
    const DESTPROFILE* pProfile = m_rows.GetProfile();
    if (pProfile == nullptr)
        return;
    // The plan is made from the problems still listed, each file or folder once.
    struct CFixCall {
        void Run()
        {
            CDestinationPlanMaker maker(*pProfile, nLimit, strRoot, strInto, "_");
            for (const CHECKROW& row : rows)
                maker.AddRow(row);
            maker.FixPaths();
            maker.ProposeNames();
            // The deepest first: a folder is renamed once everything in it that the plan renames
            // has been, so that each rename still finds its folder where the plan saw it.
            std::vector<const DESTPLANFILE*> files;
            for (const DESTPLANFILE& file : maker.GetFiles())
                files.push_back(&file);
            const auto Depth = [](const DESTPLANFILE* pFile) { return std::count(LPCSTR(pFile->strFolder), LPCSTR(pFile->strFolder) + pFile->strFolder.GetLength(), '/'); };
            std::stable_sort(files.begin(), files.end(), [&](const DESTPLANFILE* pFirst, const DESTPLANFILE* pSecond) { return Depth(pFirst) > Depth(pSecond); });
            std::vector<PLANROW> planRows;
            std::map<std::string, std::size_t> folderIndex;
            for (const DESTPLANFILE* pFile : files) {
                const std::string key(reinterpret_cast<const char*>(&pFile->folderId), sizeof pFile->folderId);
                const auto [it, bNew] = folderIndex.emplace(key, folderIds.size());
                if (bNew)
                    folderIds.push_back(pFile->folderId);
                CString strNote = maker.GetNote(*pFile, pFile->nNode >= 0);
                // The first of twins, whose others are renamed.
                if (strNote.IsEmpty() && pFile->strNewName.IsEmpty())
                    strNote = "Keeps its name";
                planRows.push_back({pFile->strFolder, DWORD_PTR(it->second), pFile->strName, pFile->strNewName, strNote});
                folders.push_back(pFile->bFolder);
            }
            // The plan holds what the folders held as the names were proposed.
            pPlan = std::make_unique<CRenamePlan>(CRenamePlan::FromProposals(std::move(planRows), nLimit, maker.GetListings().GetLister()));
            nPathsLeft = maker.GetPathsLeft();
        }

        const DESTPROFILE* pProfile;
        UINT nLimit;
        CString strRoot;
        CString strInto;
        std::vector<CHECKROW> rows;
        std::vector<FILE_ID_INFO> folderIds; // of the plan's rows
        std::vector<BOOL> folders;           // per row of the plan: a folder
        std::unique_ptr<CRenamePlan> pPlan;
        int nPathsLeft = 0;
    };
    const auto pFix = std::make_shared<CFixCall>();
    pFix->pProfile = pProfile;
    pFix->nLimit = m_rows.GetLimit();
    pFix->strRoot = m_run.GetRoot();
    pFix->strInto = m_run.GetInto();
    const std::vector<FILE_ID_INFO>& rowFolderIds = m_rows.GetFolderIds();
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        const ROWPROBLEM* pRow = m_rows.GetProblem(nItem);
        const DWORD_PTR nFolder = m_rows.GetFolder(nItem);
        if (pRow == nullptr || !pRow->bHolds || nFolder >= rowFolderIds.size())
            continue;
        pFix->rows.push_back({GetRowName(nItem), pRow->bFolder, m_list.GetItemText(nItem, rcFolder), rowFolderIds[nFolder],
                              m_rows.GetLength(nItem), pRow->nLengthUnit, pRow->problem, FALSE});
    }
    if (pFix->rows.empty())
        return;
    const tarnwick::DetachedCall call([pFix] { pFix->Run(); });
    if (!WaitForFileSystem(call, " Reading the folders for the plan (ESC or Stop gives up waiting) "))
        return;

    CRenamePlan& plan = *pFix->pPlan;
    CRenamePlanDlg dlg(plan, pFix->folderIds, m_pJournal, this);
    dlg.m_bStepwise = m_dwProgressInterval == 0;
    dlg.m_pProfile = pProfile;
    dlg.m_nPathsLeft = pProfile->nFilePathLimit != 0 ? pFix->nPathsLeft : -1;
    dlg.DoModal();
    // The rows follow in the plan's order, the deepest first, so that a folder's rows below it
    // still show the path the plan saw when its rename comes.
    std::map<std::string, DWORD_PTR> rowFolders;
    for (std::size_t nFolder = 0; nFolder < rowFolderIds.size(); ++nFolder)
        rowFolders.emplace(std::string(reinterpret_cast<const char*>(&rowFolderIds[nFolder]), sizeof rowFolderIds[nFolder]), DWORD_PTR(nFolder));
    const auto ShowRenamed = [this, pFix, rowFolders](const std::vector<int>& planRows) {
        std::vector<CRenamedEntry> renamed;
        for (const int nRow : planRows) {
            const PLANROW& row = pFix->pPlan->GetRows()[std::size_t(nRow)];
            const FILE_ID_INFO& folderId = pFix->folderIds[row.nFolder];
            const auto it = rowFolders.find(std::string(reinterpret_cast<const char*>(&folderId), sizeof folderId));
            renamed.push_back({it != rowFolders.end() ? it->second : DWORD_PTR(-1), pFix->folders[std::size_t(nRow)], row.strFolder,
                               row.strOldName, row.strNewName});
        }
        ShowRenamedEntries(renamed);
    };
    std::vector<int> renamedRows;
    for (std::size_t nRow = 0; nRow < dlg.GetRenamed().size(); ++nRow)
        if (dlg.GetRenamed()[nRow])
            renamedRows.push_back(int(nRow));
    ShowRenamed(renamedRows);
    UpdateFoundCaption();
    if (dlg.GetLeftApply().IsStarted()) {
        const int nSearch = m_run.GetSerial();
        AddLateCall(dlg.GetLeftApply(), [this, nSearch, ShowRenamed, lateRenamed = dlg.GetLateRenamed()] {
            if (nSearch == m_run.GetSerial())
                ShowRenamed(lateRenamed());
            UpdateFoundCaption();
        }, 1);
        UpdateFoundCaption();
    }
}
