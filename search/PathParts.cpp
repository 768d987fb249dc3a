/*
 * Holds a path as four separate strings, so that a caller can swap the name or the extension and
 * join the parts again.
 */
#include "search/PathParts.h"

#include "platform/crt/splitpath.h"

CPathParts::CPathParts(LPCTSTR lpszPath)
{
    _splitpath(lpszPath, m_strDrive.GetBuffer(_MAX_DRIVE), m_strDir.GetBuffer(_MAX_DIR),
               m_strFName.GetBuffer(_MAX_FNAME), m_strExt.GetBuffer(_MAX_EXT));
    // -1 takes the length from the terminator the split wrote into each buffer.
    m_strDrive.ReleaseBuffer(-1);
    m_strDir.ReleaseBuffer(-1);
    m_strFName.ReleaseBuffer(-1);
    m_strExt.ReleaseBuffer(-1);
}

void CPathParts::SetFName(LPCTSTR lpszFName)
{
    m_strFName = lpszFName;
}

void CPathParts::SetExt(LPCTSTR lpszExt)
{
    m_strExt = lpszExt;
}

LPCTSTR CPathParts::MakePath()
{
    _makepath(m_strPath.GetBuffer(_MAX_PATH), m_strDrive, m_strDir, m_strFName, m_strExt);
    m_strPath.ReleaseBuffer(-1);
    return m_strPath;
}
