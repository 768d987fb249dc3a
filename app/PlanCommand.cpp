#include "app/PlanCommand.h"

#include "app/CheckCommand.h"
#include "app/ListExport.h"
#include "app/OpenedFolder.h"
#include "app/PlanCsv.h"
#include "platform/kernel/files.h"
#include "search/DestinationFix.h"
#include "search/PathFix.h"
#include "search/RenamePlan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One file or folder of the plan, once for all its rows.
struct PLANFILE {
    CString strFolder; // as the check found it, ending in a separator
    CString strName;
    BOOL bFolder = FALSE;
    BOOL bChecked = FALSE; // a row of the check names it; otherwise it is a folder above paths too long
    FILE_ID_INFO folderId{};
    UINT nMaxUnits = 0;
    int nNode = -1; // its node among the paths too long
    CString strNewName;
    CString strNote;
    FILE_ID_INFO fileId{};
};

class CPlanMaker {
public:
    CPlanMaker(const DESTPROFILE& profile, UINT nLimit, const CString& strRoot, const CString& strInto, const CString& strReplacement)
        : m_profile(profile)
        , m_nLimit(nLimit)
        , m_root(strRoot)
        , m_prefix(GetDestinationPrefix(profile, strInto))
        , m_strReplacement(strReplacement)
    {
        if (!m_root.empty() && m_root.back() != '/')
            m_root += '/';
    }

    void AddRow(const CHECKROW& row)
    {
        const std::size_t nFile = FileOf(row.strFolder, row.strName, row.bFolder);
        PLANFILE& file = m_files[nFile];
        file.bChecked = TRUE;
        file.folderId = row.folderId;
        m_rows.push_back(row);
        m_fileOfRow.push_back(nFile);
        if (row.problem.nKind == pkPathTooLong && std::string_view(row.strFolder).starts_with(m_root))
            file.nNode = NodeOf(std::string(row.strFolder), std::string(row.strName), row.bFolder, row.problem.nLimit);
    }

    void FixPaths()
    {
        if (m_nodes.empty())
            return;
        for (std::size_t nNode = 0; nNode < m_nodes.size(); ++nNode)
            m_nodes[nNode].nSlack = GetNameSlack(m_profile, m_nodeMended[nNode], m_nodeIsFolder[nNode]);
        FixPathLengths(CountUnits(std::string_view(m_prefix), m_profile.nPathUnit), m_nodes);
        for (std::size_t nNode = 0; nNode < m_nodes.size(); ++nNode) {
            const PATHNODE& node = m_nodes[nNode];
            if (node.nCut == 0)
                continue;
            PLANFILE& file = m_files[FileOf(CString(std::string_view(m_nodeFolder[nNode])), CString(std::string_view(m_nodeName[nNode])),
                                            m_nodeIsFolder[nNode])];
            file.nMaxUnits = node.nUnits - node.nCut;
            file.nNode = int(nNode);
        }
    }

    void ProposeNames()
    {
        std::map<std::string, std::vector<std::size_t>> folders;
        for (std::size_t nFile = 0; nFile < m_files.size(); ++nFile)
            folders[std::string(m_files[nFile].strFolder)].push_back(nFile);
        for (const auto& [folder, files] : folders) {
            std::vector<CString> existing;
            const BOOL bListed = ListFolderNames(CString(std::string_view(folder)), existing);
            std::vector<FIXNAME> names;
            for (const std::size_t nFile : files)
                names.push_back({m_files[nFile].strName, m_files[nFile].bFolder, m_files[nFile].nMaxUnits, CString(), CString()});
            if (bListed)
                ProposeFolderNames(m_profile, m_nLimit, existing, names, m_strReplacement);
            for (std::size_t i = 0; i < files.size(); ++i) {
                PLANFILE& file = m_files[files[i]];
                file.strNewName = names[i].strNewName;
                file.strNote = bListed ? names[i].strReason : CString("The folder cannot be read");
            }
            ReadIdentities(folder, files);
        }
    }

    void Write()
    {
        std::fputs(CString(g_szPlanHeader) + "\r\n", stdout);
        std::string record;
        for (std::size_t nRow = 0; nRow < m_rows.size(); ++nRow) {
            const PLANFILE& file = m_files[m_fileOfRow[nRow]];
            record.clear();
            AppendCheckFields(record, m_profile, m_rows[nRow], file.strNewName);
            AppendPlanFields(record, file, m_rows[nRow].problem.nKind == pkPathTooLong);
            std::fwrite(record.data(), 1, record.size(), stdout);
        }
        // The folders renamed only for the paths below them have rows of their own.
        for (const PLANFILE& file : m_files) {
            if (file.bChecked)
                continue;
            const std::string path = std::string(file.strFolder) + std::string(file.strName);
            const UINT nLength = PathUnitsOf(path);
            const CHECKROW row{file.strName, TRUE, file.strFolder, file.folderId, nLength, m_profile.nPathUnit,
                               {pkPathTooLong, nLength, m_profile.nFilePathLimit, m_profile.nPathUnit, CString()}, TRUE};
            record.clear();
            AppendCheckFields(record, m_profile, row, file.strNewName,
                              CString("paths below it are too long for ") + m_profile.lpszShort);
            AppendPlanFields(record, file, TRUE);
            std::fwrite(record.data(), 1, record.size(), stdout);
        }
    }

private:
    std::size_t FileOf(const CString& strFolder, const CString& strName, BOOL bFolder)
    {
        const auto [it, bNew] = m_fileIndex.try_emplace(std::string(strFolder) + std::string(strName), m_files.size());
        if (bNew) {
            m_files.emplace_back();
            m_files.back().strFolder = strFolder;
            m_files.back().strName = strName;
            m_files.back().bFolder = bFolder;
        }
        return it->second;
    }

    // The node of a name in a folder below the starting one, made with those of its folders.
    int NodeOf(const std::string& folder, const std::string& name, BOOL bFolder, UINT nLimit)
    {
        const std::string key = folder + name;
        if (const auto it = m_nodeIndex.find(key); it != m_nodeIndex.end()) {
            m_nodes[std::size_t(it->second)].nLimit = std::max(m_nodes[std::size_t(it->second)].nLimit, nLimit);
            m_nodeIsFolder[std::size_t(it->second)] = m_nodeIsFolder[std::size_t(it->second)] || bFolder;
            return it->second;
        }
        int nParent = -1;
        if (folder.size() > m_root.size()) {
            const std::size_t nSlash = folder.rfind('/', folder.size() - 2);
            nParent = NodeOf(folder.substr(0, nSlash + 1), folder.substr(nSlash + 1, folder.size() - nSlash - 2), TRUE, 0);
        }
        const CString strMended = MendDestinationName(m_profile, CString(std::string_view(name)), FALSE, m_strReplacement);
        const int nNode = int(m_nodes.size());
        m_nodeIndex.emplace(key, nNode);
        m_nodes.push_back({nParent, CountUnits(std::string_view(strMended), m_profile.nPathUnit), 0, nLimit});
        m_nodeFolder.push_back(folder);
        m_nodeName.push_back(name);
        m_nodeIsFolder.push_back(bFolder);
        m_nodeMended.push_back(strMended);
        return nNode;
    }

    UINT PathUnitsOf(const std::string& path) const
    {
        std::string below = path.substr(m_root.size());
        if (m_profile.chSeparator != '/')
            for (char& ch : below)
                ch = ch == '/' ? m_profile.chSeparator : ch;
        return CountUnits(std::string(m_prefix) + below, m_profile.nPathUnit);
    }

    // Each file's and its folder's identity, the folder opened once; a file gone since, or a folder
    // that is no longer the one the check listed, is given no new name.
    void ReadIdentities(const std::string& folder, const std::vector<std::size_t>& files)
    {
        const COpenedFolder opened(folder.c_str());
        FILE_ID_INFO folderId{};
        const BOOL bOpened = opened.GetId(folderId);
        for (const std::size_t nFile : files) {
            PLANFILE& file = m_files[nFile];
            const BOOL bSameFolder = bOpened && (!file.bChecked || std::memcmp(&folderId, &file.folderId, sizeof folderId) == 0);
            if (bSameFolder && GetFileIdInFolderA(opened.GetHandle(), file.strName, &file.fileId)) {
                file.folderId = folderId;
                continue;
            }
            file.strNewName.Empty();
            file.strNote = bSameFolder ? "It is no longer there" : "Its folder is no longer the one checked";
        }
    }

    void AppendPlanFields(std::string& record, const PLANFILE& file, BOOL bPathRow) const
    {
        record += ',';
        record += m_profile.lpszKey;
        record += ',' + std::to_string(m_nLimit) + ',';
        record += std::string(FormatPlanId(file.folderId)) + ',' + std::string(FormatPlanId(file.fileId)) + ',';
        CString strNote = file.strNote;
        if (strNote.IsEmpty() && file.nNode >= 0) {
            const PATHNODE& node = m_nodes[std::size_t(file.nNode)];
            if (node.nCut != 0) {
                strNote.Format("shortening it fixes %d %s too long below it; %d %s", node.nFixed, node.nFixed == 1 ? "path" : "paths",
                               node.nRemaining, node.nRemaining == 1 ? "remains" : "remain");
            } else if (bPathRow) {
                strNote = node.nLimit != 0 && node.nPath > node.nLimit ? "still too long: the names above it cannot lose enough"
                                                                        : "fits once the folders above it are renamed";
            }
        }
        const CString strField = CsvField(strNote);
        record.append(LPCSTR(strField), std::size_t(strField.GetLength()));
        record += "\r\n";
    }

    const DESTPROFILE& m_profile;
    UINT m_nLimit;
    std::string m_root;
    CString m_prefix;
    CString m_strReplacement;
    std::vector<CHECKROW> m_rows;
    std::vector<std::size_t> m_fileOfRow;
    std::vector<PLANFILE> m_files;
    std::unordered_map<std::string, std::size_t> m_fileIndex;
    // The paths too long and the folders above them.
    std::vector<PATHNODE> m_nodes;
    std::unordered_map<std::string, int> m_nodeIndex;
    std::vector<std::string> m_nodeFolder;
    std::vector<std::string> m_nodeName;
    std::vector<BOOL> m_nodeIsFolder;
    std::vector<CString> m_nodeMended; // its name mended, as its length and slack count it
};

} // namespace

int RunPlan(const DESTPROFILE& profile, UINT nLimit, const CString& strRoot, const CString& strInto, const CString& strReplacement)
{
    if (!strReplacement.IsEmpty() && GetNameReplacement(profile, strReplacement) != strReplacement) {
        std::fputs("tarnwick: --replacement must be one character that " + CString(profile.lpszShort)
                       + " takes in a name, not a dot, a space or a refused one\n",
                   stderr);
        return g_nCheckUsage;
    }
    CPlanMaker plan(profile, nLimit, strRoot, strInto, strReplacement.IsEmpty() ? CString("_") : strReplacement);
    CCheckWithProgress check(profile, nLimit, strRoot, strInto, [&plan](const CHECKROW& row) { plan.AddRow(row); });
    const BOOL bListed = check.Run();
    check.EndProgress();
    if (!bListed) {
        std::fputs("tarnwick: the folder " + strRoot + " cannot be read\n", stderr);
        return g_nCheckUnreadable;
    }
    plan.FixPaths();
    plan.ProposeNames();
    plan.Write();
    std::fflush(stdout);
    return check.GetRowCount() > 0 ? g_nCheckFoundSome : g_nCheckFoundNothing;
}
