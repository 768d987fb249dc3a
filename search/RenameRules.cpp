#include "search/RenameRules.h"

#include "platform/kernel/files.h"
#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"
#include "search/RenameJournal.h"

#include <cstring>
#include <string>
#include <string_view>

int FindRefusedChar(const CString& strName)
{
    return strName.FindOneOf(g_szRefusedChars);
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
    static const char* const s_aszDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (LPCTSTR lpszDevice : s_aszDevices)
        if (upper == lpszDevice)
            return TRUE;
    const bool bNumbered = upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
    return bNumbered && upper[3] >= '1' && upper[3] <= '9' ? TRUE : FALSE;
}

LPCTSTR FindNameFault(const CString& strNewName, int& nCaret)
{
    nCaret = FindRefusedChar(strNewName);
    if (nCaret != -1)
        return g_szRefusedMessage;
    // Names Windows would take and change, or take for a device, are refused before anything
    // is tried, so the file keeps a name that survives a copy there.
    nCaret = strNewName.GetLength() - 1;
    if (EndsInDotOrSpace(strNewName))
        return g_szTrailingMessage;
    nCaret = strNewName.GetLength();
    if (IsDeviceName(strNewName))
        return g_szDeviceMessage;
    return nullptr;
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

BOOL RenameInFolder(const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName, FILE_ID_INFO* pFileId)
{
    // The new path is bounded like every path of the program, though the rename itself is
    // done by name within the opened folder.
    if (strFolder.GetLength() + strNewName.GetLength() > MAX_PATH - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const CListedFolder folder(strFolder, folderId);
    if (folder.GetHandle() == INVALID_HANDLE_VALUE)
        return FALSE;
    if (pFileId != nullptr && !GetFileIdInFolderA(folder.GetHandle(), strOldName, pFileId))
        return FALSE;
    return MoveFileInFolderA(folder.GetHandle(), strOldName, strNewName);
}

BOOL RenameBackInFolder(const JOURNALENTRY& entry)
{
    if (entry.strFolder.GetLength() + entry.strOldName.GetLength() > MAX_PATH - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const CListedFolder folder(entry.strFolder, entry.folderId);
    if (folder.GetHandle() == INVALID_HANDLE_VALUE) {
        // A folder gone, or a file in its place, is a folder moved away like one replaced.
        const DWORD dwError = GetLastError();
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_DIRECTORY)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    FILE_ID_INFO fileId{};
    if (!GetFileIdInFolderA(folder.GetHandle(), entry.strNewName, &fileId))
        return FALSE;
    if (std::memcmp(&fileId, &entry.fileId, sizeof fileId) != 0) {
        SetLastError(ERROR_FILE_INVALID);
        return FALSE;
    }
    // FIXME: another file can take the new name between the check and the rename; Linux has no
    // rename that names its file by identity.
    return RestoreFileNameInFolderA(folder.GetHandle(), entry.strNewName, entry.strOldName);
}
