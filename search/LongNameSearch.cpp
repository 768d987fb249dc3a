#include "search/LongNameSearch.h"

#include "platform/mfc/filefind.h"
#include "search/PathParts.h"

void SearchFolderTree(LPCTSTR lpszFolder, UINT nLimit, CFoundFileSink& sink)
{
    CString strFolder(lpszFolder);
    if (strFolder.IsEmpty())
        return;
    if (strFolder.GetAt(strFolder.GetLength() - 1) != '\\')
        strFolder += '\\';

    CFileFind finder;
    if (!finder.FindFile(strFolder + "*"))
        return;

    // Every entry of one listing has the same folder, so it is composed once, on the first find.
    CString strFoundIn;
    BOOL bMore;
    do {
        bMore = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory()) {
            SearchFolderTree(finder.GetFilePath(), nLimit, sink);
            continue;
        }
        const CString strName = finder.GetFileName();
        const UINT nLength = UINT(strName.GetLength());
        if (nLength > nLimit) {
            if (strFoundIn.IsEmpty()) {
                CPathParts parts(finder.GetFilePath());
                parts.SetFName(nullptr);
                parts.SetExt(nullptr);
                strFoundIn = parts.MakePath();
            }
            sink.OnFoundFile(strName, int(nLength), strFoundIn);
        }
    } while (bMore);
    finder.Close();
}
