#pragma once

// A destination's fix as a plan of renames, made from the check's rows: the new name that mends
// each file or folder (search/DestinationFix.h) and the folders whose shortening makes the paths
// too long fit (search/PathFix.h), each file's identity read as its folder is listed. It lists
// folders, so it runs where a file system may be waited on; nothing is renamed here. The command
// line writes it as CSV (PlanCommand.h); the window shows it as a Rename Plan.

#include "app/OpenedFolder.h"
#include "platform/kernel/files.h"
#include "search/DestinationCheck.h"
#include "search/DestinationFix.h"
#include "search/HeldListings.h"
#include "search/PathFix.h"
#include "search/RenamePlan.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

// One file or folder of the plan, once for all its rows.
struct DESTPLANFILE {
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

class CDestinationPlanMaker {
public:
    CDestinationPlanMaker(const DESTPROFILE& profile, UINT nLimit, const CString& strRoot, const CString& strInto, const CString& strReplacement)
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
        DESTPLANFILE& file = m_files[nFile];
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
        m_nPathsLeft = FixPathLengths(CountUnits(std::string_view(m_prefix), m_profile.nPathUnit), m_nodes);
        for (std::size_t nNode = 0; nNode < m_nodes.size(); ++nNode) {
            const PATHNODE& node = m_nodes[nNode];
            if (node.nCut == 0)
                continue;
            DESTPLANFILE& file = m_files[FileOf(CString(std::string_view(m_nodeFolder[nNode])), CString(std::string_view(m_nodeName[nNode])),
                                            m_nodeIsFolder[nNode])];
            file.nMaxUnits = node.nUnits - node.nCut;
            file.nNode = int(nNode);
        }
    }

    // Each folder is listed once, its names proposed and its files' identities read. Folders are
    // independent, each writing only its own files, so a few threads share them and the plan is
    // the same whatever their order. The listings are kept for the plan (GetListings).
    void ProposeNames()
    {
        std::map<std::string, std::vector<std::size_t>> folders;
        for (std::size_t nFile = 0; nFile < m_files.size(); ++nFile)
            folders[std::string(m_files[nFile].strFolder)].push_back(nFile);
        std::vector<const std::pair<const std::string, std::vector<std::size_t>>*> work;
        for (const auto& folder : folders)
            work.push_back(&folder);
        std::vector<FOLDERLISTING> listings(work.size());
        std::atomic<std::size_t> nNext = 0;
        const auto ProposeSome = [&] {
            for (std::size_t nFolder = nNext++; nFolder < work.size(); nFolder = nNext++)
                ProposeInFolder(work[nFolder]->first, work[nFolder]->second, listings[nFolder]);
        };
        {
            std::vector<std::jthread> threads;
            // Where no thread can be started, this one proposes them all.
            try {
                for (std::size_t nThread = 1; nThread < std::min(work.size(), nMaxProposeThreads); ++nThread)
                    threads.emplace_back(ProposeSome);
            } catch (const std::system_error&) {
            }
            ProposeSome();
        }
        for (std::size_t nFolder = 0; nFolder < work.size(); ++nFolder)
            m_listings.Hold(CString(std::string_view(work[nFolder]->first)), listings[nFolder].bListed, std::move(listings[nFolder].names));
    }

    // The folders' names as ProposeNames listed them, for the plan, so that it need not list them
    // again.
    CHeldListings& GetListings() { return m_listings; }

    // The rows added, the file or folder of each, and every file or folder the plan renames or
    // leaves with a note: those of the rows, then the folders above paths too long.
    const std::vector<CHECKROW>& GetRows() const { return m_rows; }
    std::size_t GetFileOfRow(std::size_t nRow) const { return m_fileOfRow[nRow]; }
    const std::vector<DESTPLANFILE>& GetFiles() const { return m_files; }
    // Once FixPaths has run: the paths too long that no cut it could make fixes.
    int GetPathsLeft() const { return m_nPathsLeft; }
    // What the plan says of a file or folder: why it has no new name, or for a name cut for the
    // paths below it, how many it fixes; for a path row, whether it fits once the folders above
    // it are renamed.
    CString GetNote(const DESTPLANFILE& file, BOOL bPathRow) const;
    // The path's length in the destination, as the check counts it.
    UINT PathUnitsOf(const std::string& path) const;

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

    struct FOLDERLISTING {
        BOOL bListed = FALSE;
        std::vector<CString> names;
    };
    static constexpr std::size_t nMaxProposeThreads = 4;

    void ProposeInFolder(const std::string& folder, const std::vector<std::size_t>& files, FOLDERLISTING& listing)
    {
        listing.bListed = ListFolderNames(CString(std::string_view(folder)), listing.names);
        std::vector<FIXNAME> names;
        for (const std::size_t nFile : files)
            names.push_back({m_files[nFile].strName, m_files[nFile].bFolder, m_files[nFile].nMaxUnits, CString(), CString()});
        if (listing.bListed)
            ProposeFolderNames(m_profile, m_nLimit, listing.names, names, m_strReplacement);
        for (std::size_t i = 0; i < files.size(); ++i) {
            DESTPLANFILE& file = m_files[files[i]];
            file.strNewName = names[i].strNewName;
            file.strNote = listing.bListed ? names[i].strReason : CString("The folder cannot be read");
        }
        ReadIdentities(folder, files);
    }

    // Each file's and its folder's identity, the folder opened once; a file gone since, or a folder
    // that is no longer the one the check listed, is given no new name.
    void ReadIdentities(const std::string& folder, const std::vector<std::size_t>& files)
    {
        const COpenedFolder opened(folder.c_str());
        FILE_ID_INFO folderId{};
        const BOOL bOpened = opened.GetId(folderId);
        for (const std::size_t nFile : files) {
            DESTPLANFILE& file = m_files[nFile];
            const BOOL bSameFolder = bOpened && (!file.bChecked || std::memcmp(&folderId, &file.folderId, sizeof folderId) == 0);
            if (bSameFolder && GetFileIdInFolderA(opened.GetHandle(), file.strName, &file.fileId)) {
                file.folderId = folderId;
                continue;
            }
            file.strNewName.Empty();
            file.strNote = bSameFolder ? "It is no longer there" : "Its folder is no longer the one checked";
        }
    }

    const DESTPROFILE& m_profile;
    UINT m_nLimit;
    std::string m_root;
    CString m_prefix;
    CString m_strReplacement;
    std::vector<CHECKROW> m_rows;
    std::vector<std::size_t> m_fileOfRow;
    std::vector<DESTPLANFILE> m_files;
    std::unordered_map<std::string, std::size_t> m_fileIndex;
    // The paths too long and the folders above them.
    std::vector<PATHNODE> m_nodes;
    int m_nPathsLeft = 0;
    std::unordered_map<std::string, int> m_nodeIndex;
    std::vector<std::string> m_nodeFolder;
    std::vector<std::string> m_nodeName;
    std::vector<BOOL> m_nodeIsFolder;
    std::vector<CString> m_nodeMended; // its name mended, as its length and slack count it
    CHeldListings m_listings;
};

