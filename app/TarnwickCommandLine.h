#pragma once

#include "platform/mfc/afxwin.h"

// What Tarnwick's command line asks for: `tarnwick [FOLDER]`, or --help, or --version.
class CTarnwickCommandLineInfo : public CCommandLineInfo {
public:
    enum Action { runDialog, showHelp, showVersion, usageError };

    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;

    Action m_nAction = runDialog;
    // For a usage error, what was wrong with the first parameter refused.
    CString m_strError;

private:
    void Refuse(const CString& strError);

    BOOL m_bHelp = FALSE;
    BOOL m_bVersion = FALSE;
};
