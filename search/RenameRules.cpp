#include "search/RenameRules.h"

#include "platform/kernel/files.h"
#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"
#include "search/ListedKeys.h"
#include "search/RenameJournal.h"

#include <cstring>
#include <string>
#include <string_view>

int FindRefusedChar(const CString& strName)
{
    const LPCTSTR lpszName = strName;
    for (LPCTSTR p = lpszName; *p != '\0'; p = CharNextA(p)) {
        if (CharNextA(p) != p + 1)
            continue;
        if (static_cast<unsigned char>(*p) < 0x20 || std::strchr(g_szRefusedChars, *p) != nullptr)
            return int(p - lpszName);
    }
    return -1;
}

CString GetRefusedCharMessage(char chRefused)
{
    CString strFound;
    if (static_cast<unsigned char>(chRefused) < 0x20)
        strFound.Format("This name holds a control character (0x%02X).", unsigned(static_cast<unsigned char>(chRefused)));
    else
        strFound.Format("This name holds the character %c.", chRefused);
    return CString(g_szRefusedMessage) + "\n\n" + strFound + "  Please remove it.  The file has not been renamed.";
}

BOOL EndsInDotOrSpace(const CString& strName)
{
    LPCTSTR lpszLast = nullptr;
    for (LPCTSTR p = strName; *p != '\0'; p = CharNextA(p))
        lpszLast = p;
    return lpszLast != nullptr && CharNextA(lpszLast) == lpszLast + 1 && (*lpszLast == '.' || *lpszLast == ' ') ? TRUE : FALSE;
}

BOOL IsDeviceName(const CString& strName)
{
    // Windows takes the part before the first dot, its trailing spaces dropped. Neither a dot
    // nor a space is ever the trail byte of a character, and a device name is all ASCII, so a
    // byte scan is exact.
    std::string_view stem(strName);
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    std::string upper(stem);
    for (char& ch : upper)
        ch = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
    static constexpr const char* aszDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (LPCTSTR lpszDevice : aszDevices)
        if (upper == lpszDevice)
            return TRUE;
    const bool bNumbered = upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
    return bNumbered && upper[3] >= '1' && upper[3] <= '9' ? TRUE : FALSE;
}

CString FindNameFault(const CString& strNewName, int& nCaret)
{
    nCaret = FindRefusedChar(strNewName);
    if (nCaret != -1)
        return GetRefusedCharMessage(LPCTSTR(strNewName)[nCaret]);
    // Names Windows would take and change, or take for a device, are refused before anything
    // is tried, so the file keeps a name that survives a copy there.
    nCaret = strNewName.GetLength() - 1;
    if (EndsInDotOrSpace(strNewName))
        return g_szTrailingMessage;
    nCaret = strNewName.GetLength();
    if (IsDeviceName(strNewName))
        return g_szDeviceMessage;
    return CString();
}

CString GetRenameFailureReason(DWORD dwError)
{
    switch (dwError) {
    case ERROR_ALREADY_EXISTS:
        return "A file of that name already exists.";
    case ERROR_FILE_INVALID:
        return "Another file has that name now.";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "The file is no longer there.";
    case ERROR_BAD_PATHNAME:
        return "Its record in the list of renames made names no plain folder and file.";
    case ERROR_FILENAME_EXCED_RANGE:
        return "The name is too long for this file system.";
    case ERROR_ACCESS_DENIED:
        return "You have no permission to rename it.";
    case ERROR_WRITE_PROTECT:
        return "The file system is read-only.";
    case ERROR_INVALID_NAME:
        return "The file system does not accept that name.";
    case ERROR_NOT_SUPPORTED:
        return "The file system does not rename files.";
    default:
        return CString();
    }
}

namespace {

// The volume and the inode, the first half of the identifier; not the birth time.
bool IsSameInode(const FILE_ID_INFO& first, const FILE_ID_INFO& second)
{
    return first.VolumeSerialNumber == second.VolumeSerialNumber
        && std::memcmp(first.FileId.Identifier, second.FileId.Identifier, sizeof first.FileId.Identifier / 2) == 0;
}

// A folder text undo may go by: absolute, ending in a separator, and with no "." or ".."
// between, so that a record cannot lead undo anywhere but where it says.
bool IsPlainFolder(std::string_view folder)
{
    if (folder.empty() || folder.front() != '/' || folder.back() != '/')
        return false;
    for (std::size_t start = 1; start < folder.size();) {
        const std::size_t end = folder.find('/', start);
        const std::string_view part = folder.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// A single name of a folder's entry.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// A folder opened by its text, closed when this goes; open only while the text still names
// the folder of the given identity.
class CListedFolder {
public:
    CListedFolder(const CString& strFolder, const FILE_ID_INFO& folderId);
    ~CListedFolder();
    CListedFolder(const CListedFolder&) = delete;
    CListedFolder& operator=(const CListedFolder&) = delete;

    // The folder, or INVALID_HANDLE_VALUE with the last error set.
    HANDLE GetHandle() const { return m_hFolder; }

private:
    HANDLE m_hFolder;
};

CListedFolder::CListedFolder(const CString& strFolder, const FILE_ID_INFO& folderId)
    : m_hFolder(CreateFileA(strFolder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))
{
    if (m_hFolder == INVALID_HANDLE_VALUE)
        return;
    FILE_ID_INFO id{};
    const BOOL bKnown = GetFileInformationByHandleEx(m_hFolder, FileIdInfo, &id, sizeof id);
    if (!bKnown || std::memcmp(&id, &folderId, sizeof id) != 0) {
        const DWORD dwError = bKnown ? ERROR_PATH_NOT_FOUND : GetLastError();
        CloseHandle(m_hFolder);
        m_hFolder = INVALID_HANDLE_VALUE;
        SetLastError(dwError);
    }
}

CListedFolder::~CListedFolder()
{
    if (m_hFolder != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFolder);
}

} // namespace

struct CFolderInHand::CHeld {
    CString strFolder;
    FILE_ID_INFO folderId;
    CListedFolder folder;
    DWORD dwError; // why it is not open

    CHeld(const CString& strFolderText, const FILE_ID_INFO& id)
        : strFolder(strFolderText)
        , folderId(id)
        , folder(strFolderText, id)
        , dwError(folder.GetHandle() == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS)
    {
    }
};

CFolderInHand::CFolderInHand() = default;
CFolderInHand::~CFolderInHand() = default;

HANDLE CFolderInHand::Open(const CString& strFolder, const FILE_ID_INFO& folderId)
{
    if (m_pHeld == nullptr || m_pHeld->strFolder != strFolder || std::memcmp(&m_pHeld->folderId, &folderId, sizeof folderId) != 0) {
        m_pHeld.reset();
        m_pHeld = std::make_unique<CHeld>(strFolder, folderId);
    }
    if (m_pHeld->folder.GetHandle() == INVALID_HANDLE_VALUE)
        SetLastError(m_pHeld->dwError);
    return m_pHeld->folder.GetHandle();
}

void CFolderInHand::Renamed(const CString& strOldName, const CString& strNewName)
{
    if (m_pHeld == nullptr)
        return;
    const std::string_view folder(m_pHeld->strFolder);
    for (const CString* pName : {&strOldName, &strNewName})
        if (folder.find("/" + std::string(std::string_view(*pName)) + "/") != std::string_view::npos) {
            // The text viewed goes with the folder it held.
            m_pHeld.reset();
            return;
        }
}

BOOL RenameInFolder(const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName, FILE_ID_INFO* pFileId)
{
    CFolderInHand folder;
    return RenameInFolder(folder, strFolder, folderId, strOldName, strNewName, pFileId);
}

BOOL RenameInFolder(CFolderInHand& folder, const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName, FILE_ID_INFO* pFileId)
{
    // The new path is bounded like every path of the program, though the rename itself is
    // done by name within the opened folder.
    if (strFolder.GetLength() + strNewName.GetLength() > MAX_PATH - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const HANDLE hFolder = folder.Open(strFolder, folderId);
    if (hFolder == INVALID_HANDLE_VALUE)
        return FALSE;
    if (!RenameInOpenedFolder(hFolder, strOldName, strNewName, pFileId))
        return FALSE;
    folder.Renamed(strOldName, strNewName);
    return TRUE;
}

BOOL RenameInOpenedFolder(HANDLE hFolder, const CString& strOldName, const CString& strNewName, FILE_ID_INFO* pFileId, BOOL bIdGiven)
{
    if (pFileId != nullptr && !bIdGiven && !GetFileIdInFolderA(hFolder, strOldName, pFileId))
        return FALSE;
    if (!MoveFileInFolderA(hFolder, strOldName, strNewName))
        return FALSE;
    // A rename can give the file a new birth time while it keeps its inode (overlay copies a
    // file up to rename it), so the identity that undo will compare is taken again after it.
    FILE_ID_INFO renamedId{};
    if (pFileId != nullptr && GetFileIdInFolderA(hFolder, strNewName, &renamedId) && IsSameInode(renamedId, *pFileId))
        *pFileId = renamedId;
    return TRUE;
}

BOOL IsSameFileId(const FILE_ID_INFO& found, const FILE_ID_INFO& recorded)
{
    static constexpr BYTE abNoBirth[sizeof recorded.FileId.Identifier / 2] = {};
    if (std::memcmp(recorded.FileId.Identifier + sizeof abNoBirth, abNoBirth, sizeof abNoBirth) == 0)
        return IsSameInode(found, recorded) ? TRUE : FALSE;
    return std::memcmp(&found, &recorded, sizeof found) == 0 ? TRUE : FALSE;
}

namespace {

// The checks of a rename back, then `then` in the folder opened: the folder still the journal's,
// the file under its new name still the one renamed.
template <class THEN>
BOOL ForRenameBack(CFolderInHand& folder, const JOURNALENTRY& entry, THEN then)
{
    if (!IsPlainFolder(std::string_view(entry.strFolder)) || !IsPlainName(std::string_view(entry.strOldName))
        || !IsPlainName(std::string_view(entry.strNewName))) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    if (entry.strFolder.GetLength() + entry.strOldName.GetLength() > MAX_PATH - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const HANDLE hFolder = folder.Open(entry.strFolder, entry.folderId);
    if (hFolder == INVALID_HANDLE_VALUE) {
        // A folder gone, or a file in its place, is a folder moved away like one replaced.
        const DWORD dwError = GetLastError();
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_DIRECTORY)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    FILE_ID_INFO fileId{};
    if (!GetFileIdInFolderA(hFolder, entry.strNewName, &fileId))
        return FALSE;
    if (!IsSameFileId(fileId, entry.fileId)) {
        SetLastError(ERROR_FILE_INVALID);
        return FALSE;
    }
    return then(hFolder);
}

// Whether nothing but the entry's file has its old name in the folder; a change of case alone
// finds the file itself where names ignore case.
BOOL IsOldNameFree(HANDLE hFolder, const JOURNALENTRY& entry)
{
    FILE_ID_INFO takenId{};
    if (GetFileIdInFolderA(hFolder, entry.strOldName, &takenId) && !IsSameFileId(takenId, entry.fileId)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL RenameBackInFolder(const JOURNALENTRY& entry)
{
    CFolderInHand folder;
    return RenameBackInFolder(folder, entry);
}

BOOL CanRenameBackInFolder(const JOURNALENTRY& entry)
{
    CFolderInHand folder;
    return CanRenameBackInFolder(folder, entry);
}

BOOL RenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry)
{
    return ForRenameBack(folder, entry, [&](HANDLE hFolder) {
        // FIXME: another file can take the new name between the check and the rename; Linux has
        // no rename that names its file by identity.
        if (!RestoreFileNameInFolderA(hFolder, entry.strNewName, entry.strOldName))
            return FALSE;
        folder.Renamed(entry.strNewName, entry.strOldName);
        return TRUE;
    });
}

BOOL CanRenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry)
{
    return ForRenameBack(folder, entry, [&entry](HANDLE hFolder) { return IsOldNameFree(hFolder, entry); });
}

BOOL CanRenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry, const CListedKeys& listed)
{
    return ForRenameBack(folder, entry, [&](HANDLE hFolder) { return !listed.MayHold(entry.strOldName) || IsOldNameFree(hFolder, entry) ? TRUE : FALSE; });
}
