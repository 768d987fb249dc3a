/*
 * Reduces the parameters, which arrive one at a time, to a single action that is worked out again
 * after each of them, so their order does not matter: `--version --help` and `--help --version`
 * both end as showHelp.
 */
#include "app/TarnwickCommandLine.h"

void CTarnwickCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL)
{
    if (bFlag) {
        const CString strFlag(pszParam);
        // One leading dash is already gone here: --help arrives as "-help", and the message for an
        // unknown option puts the dash back.
        if (strFlag == "-help")
            m_bHelp = TRUE;
        else if (strFlag == "-version")
            m_bVersion = TRUE;
        else
            Refuse("unknown option '-" + strFlag + "'");
    } else if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
    } else {
        Refuse("only one folder can be given, and '" + CString(pszParam) + "' is a second one");
    }

    // A usage error outweighs a request for help, and help outweighs the version.
    if (m_nAction != usageError)
        m_nAction = m_bHelp ? showHelp : (m_bVersion ? showVersion : runDialog);
}

void CTarnwickCommandLineInfo::Refuse(const CString& strError)
{
    // The first error is kept, and later ones are dropped.
    if (m_nAction == usageError)
        return;
    m_nAction = usageError;
    m_strError = strError;
}
