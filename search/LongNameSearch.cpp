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
            CPathParts parts(finder.GetFilePath());
            parts.SetFName(nullptr);
            parts.SetExt(nullptr);
            sink.OnFoundFile(strName, int(nLength), parts.MakePath());
        }
    } while (bMore);
    finder.Close();
}
