#pragma once

// CCommandLineInfo: what the program's command line asks for, filled in one parameter at a time
// by CWinApp::ParseCommandLine.

#include "platform/mfc/cstring.h"

class CCommandLineInfo {
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // Called for each parameter in order. A flag is a parameter that starts with '-', passed
    // without that first '-' (so "--help" arrives as "-help"); a lone "--" ends the flags and
    // is not passed. The first parameter that is not a flag becomes m_strFileName.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

    CString m_strFileName;
};
