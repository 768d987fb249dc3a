#include "search/RenameRules.h"

#include "platform/kernel/files.h"

BOOL HasRefusedChars(const CString& strName)
{
    return strName.FindOneOf(g_szRefusedChars) != -1 ? TRUE : FALSE;
}

BOOL RenameInFolder(const CString& strFolder, const CString& strOldName, const CString& strNewName)
{
    const CString strOldPath = strFolder + strOldName;
    const CString strNewPath = strFolder + strNewName;
    return MoveFileA(strOldPath, strNewPath);
}
