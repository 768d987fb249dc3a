#include "app/SearchRun.h"

#include "app/FormatCount.h"

namespace {

// A walk that waits this long on one folder gets the window's look at once, so that ESC and
// Stop are read while a slow or dead folder holds it.
constexpr DWORD dwLongWait = 100;
// How long a stopped walk is given to end before it is left to end by itself.
constexpr DWORD dwStopGrace = 50;

} // namespace

void CSearchRun::Start(LPCTSTR lpszFolder, UINT nLimit, BOOL bStepwise)
{
    ++m_nSerial;
    m_bStopped = FALSE;
    m_bRootUnreadable = FALSE;
    m_nUnreadable = 0;
    m_strNoAnswer.Empty();
    m_dwLastLook = GetTickCount();
    m_search.Start(lpszFolder, nLimit, bStepwise);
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

void CSearchRun::Stopped()
{
    m_bSearched = TRUE;
    m_bStopped = TRUE;
    // The rows found so far stay; a walk that cannot end now is left to end by itself.
    CString strFolder = m_search.GetFolder();
    if (!m_search.Stop(dwStopGrace)) {
        // Named as a person would type it, without the separator the walk adds.
        if (strFolder.GetLength() > 1 && strFolder.GetAt(strFolder.GetLength() - 1) == '/')
            strFolder = CString(strFolder, strFolder.GetLength() - 1);
        m_strNoAnswer = strFolder;
    }
}

void CSearchRun::Finished()
{
    m_bSearched = TRUE;
    m_bRootUnreadable = !m_search.IsRootListed();
    m_search.Stop(0);
}

CString CSearchRun::GetCaption(int nRows, int nOverLimit) const
{
    if (!m_bSearched)
        return CString();
    CString strCaption = " Found files: ";
    if (m_bRootUnreadable)
        strCaption += "the folder could not be read";
    else if (nRows == 0)
        strCaption += "none";
    else
        strCaption += FormatCount(nRows) + " (" + FormatCount(nOverLimit) + " still over the limit)";
    if (m_nUnreadable > 0)
        strCaption += " (" + FormatCount(m_nUnreadable) + (m_nUnreadable == 1 ? " folder" : " folders") + " could not be read)";
    if (m_bStopped)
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
