/*
 * Keeps the first non-empty parameter that is not a flag as the file name, and ignores the rest.
 */
#include "platform/mfc/cmdline.h"

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL)
{
    if (!bFlag && m_strFileName.IsEmpty())
        m_strFileName = pszParam;
}
