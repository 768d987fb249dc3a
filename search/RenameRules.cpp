#include "search/RenameRules.h"

#include "platform/kernel/files.h"
#include "platform/kernel/lasterror.h"

#include <cstring>

BOOL HasRefusedChars(const CString& strName)
{
    return strName.FindOneOf(g_szRefusedChars) != -1 ? TRUE : FALSE;
}

BOOL RenameInFolder(const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName)
{
    // The new path is bounded like every path of the program, though the rename itself is
    // done by name within the opened folder.
    if (strFolder.GetLength() + strNewName.GetLength() > MAX_PATH - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const HANDLE hFolder = CreateFileA(strFolder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFolder == INVALID_HANDLE_VALUE)
        return FALSE;
    FILE_ID_INFO id{};
    BOOL bRenamed = FALSE;
    if (!GetFileInformationByHandleEx(hFolder, FileIdInfo, &id, sizeof id))
        bRenamed = FALSE;
    else if (std::memcmp(&id, &folderId, sizeof id) != 0)
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        bRenamed = MoveFileInFolderA(hFolder, strOldName, strNewName);
    CloseHandle(hFolder);
    return bRenamed;
}
