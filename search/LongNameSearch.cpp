#include "search/LongNameSearch.h"

#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/volumes.h"
#include "platform/mfc/filefind.h"
#include "platform/shell/shlwapi.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// The folders one walk has entered, by device and inode.
class CEnteredFolders {
public:
    // FALSE when the folder was entered before.
    BOOL Enter(const FILE_ID_INFO& id) { return m_entered.insert(Key(id)).second ? TRUE : FALSE; }

private:
    struct CKey {
        ULONGLONG nVolume;
        ULONGLONG nFileLow;
        ULONGLONG nFileHigh;
        bool operator==(const CKey&) const = default;
    };
    struct CKeyHash {
        std::size_t operator()(const CKey& key) const
        {
            return std::hash<ULONGLONG>()(key.nFileLow ^ (key.nVolume * 0x9E3779B97F4A7C15ull) ^ (key.nFileHigh << 1));
        }
    };

    static CKey Key(const FILE_ID_INFO& id)
    {
        CKey key{id.VolumeSerialNumber, 0, 0};
        std::memcpy(&key.nFileLow, id.FileId.Identifier, sizeof key.nFileLow);
        std::memcpy(&key.nFileHigh, id.FileId.Identifier + sizeof key.nFileLow, sizeof key.nFileHigh);
        return key;
    }

    std::unordered_set<CKey, CKeyHash> m_entered;
};

// File systems the kernel makes up to show its own state. A walk from a real folder meets them
// through links (/proc/PID/cwd leads into every other process's folders and mounts) and mount
// points, and nothing in them is a file a person named.
BOOL IsVirtualFileSystem(LPCTSTR lpszName)
{
    static constexpr const char* aszVirtualNames[] = {
        "proc",       "sysfs",  "devtmpfs", "devpts",    "cgroup", "cgroup2", "debugfs",  "tracefs",   "securityfs",
        "pstore",     "bpf",    "configfs", "fusectl",   "mqueue", "hugetlbfs", "binfmt_misc", "efivarfs", "selinuxfs",
        "rpc_pipefs", "nsfs",
    };
    for (const char* name : aszVirtualNames)
        if (std::strcmp(name, lpszName) == 0)
            return TRUE;
    return FALSE;
}

// Whether each volume a walk meets is one of those, asked once per volume.
class CVirtualVolumes {
public:
    BOOL IsVirtual(ULONGLONG nVolume)
    {
        const auto known = m_known.find(nVolume);
        if (known != m_known.end())
            return known->second;
        char szName[64];
        const BOOL bVirtual = GetVolumeFileSystemNameA(nVolume, szName, sizeof szName) && IsVirtualFileSystem(szName);
        m_known.emplace(nVolume, bVirtual);
        return bVirtual;
    }

private:
    std::unordered_map<ULONGLONG, BOOL> m_known;
};

// One walk: what it looks for, where it reports, where it has been and whether it was ended,
// and the layer's walk, which its listings share: they hand it the folders the walk enters
// next, in its order, for it to read ahead where listings are slow.
struct CWalk {
    CWalk(UINT nLimitIn, CFoundFileSink& sinkIn, BOOL bEveryEntryIn)
        : nLimit(nLimitIn)
        , sink(sinkIn)
        , bEveryEntry(bEveryEntryIn)
        , hFolders(tarnwick::BeginFolderWalk())
    {
    }
    ~CWalk() { tarnwick::EndFolderWalk(hFolders); }
    CWalk(const CWalk&) = delete;
    CWalk& operator=(const CWalk&) = delete;

    UINT nLimit;
    CFoundFileSink& sink;
    // Every entry goes to the sink's OnEntry, not only the long names.
    BOOL bEveryEntry = FALSE;
    HANDLE hFolders;
    CEnteredFolders entered;
    CVirtualVolumes volumes;
    // Set when the walk starts in a virtual file system, where the person asked for exactly that.
    BOOL bEntersVirtual = FALSE;
    BOOL bStopped = FALSE;

    // A folder on another volume than its parent's is not entered when that volume is virtual.
    BOOL Enters(const FILE_ID_INFO& folderId, const FILE_ID_INFO* pParentId)
    {
        if (pParentId == nullptr) {
            bEntersVirtual = volumes.IsVirtual(folderId.VolumeSerialNumber);
            return TRUE;
        }
        return bEntersVirtual || folderId.VolumeSerialNumber == pParentId->VolumeSerialNumber
            || !volumes.IsVirtual(folderId.VolumeSerialNumber);
    }

    BOOL Progress(LPCTSTR lpszFolder)
    {
        if (!bStopped && !sink.OnProgress(lpszFolder))
            bStopped = TRUE;
        return !bStopped;
    }
};

// A listing of many entries that are neither folders nor long names still reports progress
// every this many entries.
constexpr int nEntriesPerProgress = 512;

// FALSE when the folder could not be listed, with the last error saying why; a folder entered
// before, or on a virtual file system, counts as listed. `strFolder` ends in its separator.
// `pParent` is the listing whose current entry is this folder, which opens it from there, and
// `pParentId` that listing's folder; both null for the starting folder.
BOOL SearchFolder(const CString& strFolder, CWalk& walk, const CFileFind* pParent, const FILE_ID_INFO* pParentId)
{
    // The bound the subfolder's listing would meet, told before the sink is asked to wait on it.
    if (pParent != nullptr && strFolder.GetLength() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }

    if (!walk.sink.OnReadFolder(strFolder)) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    CFileFind finder;
    if (!(pParent != nullptr ? finder.FindSubfolder(*pParent) : finder.FindFileInWalk(strFolder + "*", walk.hFolders)))
        return FALSE;
    FILE_ID_INFO folderId{};
    if (!finder.GetFolderId(&folderId))
        return FALSE;
    // A folder passed by still gives the sink its look, so that many links in a row on a slow
    // volume cannot keep it waiting.
    const BOOL bEnter = walk.Enters(folderId, pParentId) && walk.entered.Enter(folderId);
    if (!walk.Progress(strFolder) || !bEnter)
        return TRUE;

    // The folder as the listing found it, which its entries and subfolders share: for a
    // subfolder the same text as strFolder, for the starting folder its whole absolute path.
    const LPCTSTR lpszListed = finder.GetFolderText();
    BOOL bGaveEntry = FALSE;
    BOOL bMore;
    int nEntries = 0;
    do {
        bMore = finder.FindNextFile();
        if (++nEntries % nEntriesPerProgress == 0 && !walk.Progress(strFolder))
            break;
        if (finder.IsDots())
            continue;
        if (walk.bEveryEntry) {
            bGaveEntry = TRUE;
            walk.sink.OnEntry(finder.GetFileNameText(), finder.IsDirectory(), lpszListed, folderId);
        }
        if (finder.IsDirectory()) {
            // A subfolder's path is the walk's own, where only '/' separates and no name ends it.
            CString strSubfolder(lpszListed);
            strSubfolder += finder.GetFileNameText();
            strSubfolder += '/';
            if (!SearchFolder(strSubfolder, walk, &finder, &folderId)) {
                // The error the listing gave is carried as it is: asking again would cost a call.
                const DWORD dwError = GetLastError();
                walk.sink.OnUnreadableFolder(strSubfolder.Left(strSubfolder.GetLength() - 1), dwError);
            }
            if (walk.bStopped)
                break;
            walk.sink.OnReadFolder(strFolder);
            continue;
        }
        if (walk.bEveryEntry)
            continue;
        const LPCTSTR lpszName = finder.GetFileNameText();
        const UINT nLength = UINT(std::strlen(lpszName));
        if (nLength > walk.nLimit) {
            walk.sink.OnFoundFile(lpszName, int(nLength), lpszListed, folderId);
            if (!walk.Progress(strFolder))
                break;
        }
    } while (bMore);
    // A listing that gave no entry has none to end.
    if (walk.bEveryEntry && !walk.bStopped && bGaveEntry)
        walk.sink.OnListingEnd(lpszListed);
    finder.Close();
    return TRUE;
}

// The walk from its starting folder, which is taken as given, ending in a separator.
BOOL WalkFrom(LPCTSTR lpszFolder, CWalk& walk, BOOL* pbStopped)
{
    CString strFolder(lpszFolder);
    // Judged by whole characters, and by the path's own syntax: a folder named '\' does not
    // end its path in a separator.
    BOOL bListed = !strFolder.IsEmpty() && PathAddBackslashA(strFolder.GetBuffer(MAX_PATH)) != nullptr;
    if (bListed) {
        strFolder.ReleaseBuffer(-1);
        bListed = SearchFolder(strFolder, walk, nullptr, nullptr);
    }
    if (pbStopped != nullptr)
        *pbStopped = walk.bStopped;
    return bListed;
}

} // namespace

BOOL SearchFolderTree(LPCTSTR lpszFolder, UINT nLimit, CFoundFileSink& sink, BOOL* pbStopped)
{
    CWalk walk(nLimit, sink, FALSE);
    return WalkFrom(lpszFolder, walk, pbStopped);
}

BOOL ListFolderTree(LPCTSTR lpszFolder, CFoundFileSink& sink, BOOL* pbStopped)
{
    CWalk walk(0, sink, TRUE);
    return WalkFrom(lpszFolder, walk, pbStopped);
}

CString ExpandHomeFolder(LPCTSTR lpszFolder)
{
    if (lpszFolder[0] != '~')
        return lpszFolder;
    const char* pszRest = std::strchr(lpszFolder, '/');
    if (pszRest == nullptr)
        pszRest = lpszFolder + std::strlen(lpszFolder);
    const CString strUser(lpszFolder + 1, int(pszRest - lpszFolder - 1));
    const char* pszHome = nullptr;
    if (strUser.IsEmpty()) {
        pszHome = std::getenv("HOME");
        if (pszHome == nullptr || *pszHome == '\0') {
            const passwd* pUser = getpwuid(getuid());
            pszHome = pUser != nullptr ? pUser->pw_dir : nullptr;
        }
    } else {
        const passwd* pUser = getpwnam(strUser);
        pszHome = pUser != nullptr ? pUser->pw_dir : nullptr;
    }
    // A user nobody knows leaves the text as it is: a folder named "~name" may well exist.
    if (pszHome == nullptr || *pszHome == '\0')
        return lpszFolder;
    return CString(pszHome) + pszRest;
}

CString GetSearchRoot(LPCTSTR lpszFolder)
{
    const CString strExpanded = ExpandHomeFolder(lpszFolder);
    lpszFolder = strExpanded;
    CString strFull;
    const DWORD nLength = *lpszFolder == '\0' ? 0 : GetFullPathNameA(lpszFolder, MAX_PATH, strFull.GetBuffer(MAX_PATH), nullptr);
    strFull.ReleaseBuffer(nLength > 0 && nLength < MAX_PATH ? int(nLength) : 0);
    return strFull.IsEmpty() ? CString(lpszFolder) : strFull;
}
