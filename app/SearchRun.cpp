#include "app/SearchRun.h"

#include "platform/base/codepage.h"
#include "app/FormatCount.h"

namespace {

// A walk that waits this long on one folder gets the window's look at once, so that ESC and
// Stop are read while a slow or dead folder holds it.
constexpr DWORD dwLongWait = 100;
// How long a stopped walk is given to end before it is left to end by itself.
constexpr DWORD dwStopGrace = 50;

// A folder path as a person would type it, without the separator the walk adds.
CString WithoutSeparator(CString strFolder)
{
    if (strFolder.GetLength() > 1 && strFolder.GetAt(strFolder.GetLength() - 1) == '/')
        strFolder = CString(strFolder, strFolder.GetLength() - 1);
    return strFolder;
}

// A folder as the caption names it: a long path keeps its start and its end, cut between
// characters, so that the reason after it still shows; the row menu copies it whole.
CString ShortenForCaption(const CString& strFolder)
{
    constexpr int nMost = 40;
    constexpr int nHead = 12;
    constexpr int nTail = 24;
    const int nLength = strFolder.GetLength();
    if (nLength <= nMost)
        return strFolder;
    const LPCTSTR lpszStart = strFolder;
    LPCTSTR lpszHeadEnd = lpszStart;
    while (lpszHeadEnd - lpszStart < nHead)
        lpszHeadEnd = CharNextA(lpszHeadEnd);
    LPCTSTR lpszTail = lpszHeadEnd;
    while (lpszStart + nLength - lpszTail > nTail)
        lpszTail = CharNextA(lpszTail);
    return CString(lpszStart, int(lpszHeadEnd - lpszStart)) + "..." + lpszTail;
}

// Why a folder could not be read, from the error its listing gave.
CString GetUnreadableReason(DWORD dwError)
{
    switch (dwError) {
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "vanished";
    case ERROR_TIMEOUT:
        return "did not answer";
    case ERROR_FILENAME_EXCED_RANGE:
        return "the path is too long";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "out of memory";
    default:
        return "the file system gave an error";
    }
}

} // namespace

void CSearchRun::Start(LPCTSTR lpszFolder, UINT nLimit, BOOL bStepwise, const DESTPROFILE* pProfile, LPCTSTR lpszInto)
{
    m_strRoot = lpszFolder;
    m_strInto = lpszInto;
    ++m_nSerial;
    m_nState = ssRunning;
    m_unreadable.clear();
    m_strNoAnswer.Empty();
    m_dwLastLook = GetTickCount();
    m_search.Start(lpszFolder, nLimit, bStepwise, pProfile, lpszInto);
}

BOOL CSearchRun::IsTimeToLook(BOOL bAtLook, DWORD dwInterval)
{
    DWORD dwWaiting = 0;
    m_search.GetFolder(&dwWaiting);
    if (bAtLook || dwWaiting >= dwLongWait)
        return TRUE;
    // The first look comes an interval after the start: a search that ends sooner drops none
    // of the keys typed ahead of it, which then go where they were meant to.
    if (dwInterval == 0)
        return FALSE;
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastLook < dwInterval)
        return FALSE;
    m_dwLastLook = dwNow;
    return TRUE;
}

void CSearchRun::AddUnreadable(const CFoundBatch& found)
{
    for (const CFoundBatch::CUnreadable& folder : found.unreadable)
        m_unreadable.push_back({WithoutSeparator(found.Text(folder.nPath)), folder.dwError});
}

CString CSearchRun::GetUnreadableList() const
{
    CString strList;
    for (const CUnreadable& folder : m_unreadable)
        strList += folder.strFolder + ": " + GetUnreadableReason(folder.dwError) + "\n";
    return strList;
}

void CSearchRun::Stopped()
{
    m_nState = ssStopped;
    // The rows found so far stay; a walk that cannot end now is left to end by itself.
    const CString strFolder = m_search.GetFolder();
    if (!m_search.Stop(dwStopGrace))
        m_strNoAnswer = WithoutSeparator(strFolder);
}

void CSearchRun::Finished()
{
    m_nState = m_search.IsRootListed() ? ssFinished : ssRootUnreadable;
    m_search.Stop(0);
}

CString CSearchRun::GetCaption(int nRows, int nOverLimit) const
{
    if (nRows == 0)
        return GetCaptionOf(CString());
    return GetCaptionOf(FormatCount(nRows) + " (" + FormatCount(nOverLimit) + " still over the limit)");
}

CString CSearchRun::GetProblemCaption(int nProblems, int nFiles, int nFolders, int nLeft) const
{
    if (nProblems == 0)
        return GetCaptionOf(CString());
    const auto Counted = [](int nCount, LPCTSTR lpszOne, LPCTSTR lpszMany) { return FormatCount(nCount) + (nCount == 1 ? lpszOne : lpszMany); };
    CString strWhere;
    if (nFiles > 0)
        strWhere = Counted(nFiles, " file", " files");
    if (nFolders > 0)
        strWhere += (strWhere.IsEmpty() ? "" : " and ") + Counted(nFolders, " folder", " folders");
    return GetCaptionOf(Counted(nProblems, " problem in ", " problems in ") + strWhere + " (" + FormatCount(nLeft) + " still over the limit)");
}

CString CSearchRun::GetCaptionOf(const CString& strFound) const
{
    if (m_nState == ssNone)
        return CString();
    CString strCaption = " Found files: ";
    if (m_nState == ssRootUnreadable)
        strCaption += "the folder could not be read";
    else if (strFound.IsEmpty())
        strCaption += "none";
    else
        strCaption += strFound;
    // The first folder is named with its reason; the row menu copies them all.
    if (!m_unreadable.empty()) {
        const int nUnreadable = int(m_unreadable.size());
        strCaption += " (" + FormatCount(nUnreadable) + (nUnreadable == 1 ? " folder" : " folders") + " could not be read: "
            + ShortenForCaption(m_unreadable.front().strFolder) + ": " + GetUnreadableReason(m_unreadable.front().dwError);
        if (nUnreadable > 1)
            strCaption += ", and " + FormatCount(nUnreadable - 1) + " more";
        strCaption += ")";
    }
    if (m_nState == ssStopped)
        strCaption += " - the search was stopped";
    if (!m_strNoAnswer.IsEmpty())
        strCaption += "; " + m_strNoAnswer + " did not answer";
    strCaption += ' ';
    return strCaption;
}

CString CSearchRun::GetProgressCaption(int nRows, LPCTSTR lpszFolder)
{
    // The count comes first, as a deep folder's path runs past the caption's end.
    return " Found so far: " + FormatCount(nRows) + " (ESC or Stop ends the search) - searching " + CString(lpszFolder) + " ";
}
