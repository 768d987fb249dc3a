#pragma once

// What the command line asks for, parsed one parameter at a time. What each request then does
// is the application object's (TarnwickApp.h) and, for a check, CheckCommand.h's.

#include "platform/mfc/afxwin.h"

// What Tarnwick's command line asks for: `tarnwick [FOLDER]`, --help, --version, or a check of a
// tree for a destination without a window: `--check FOLDER [--for PROFILE] [--limit N]
// [--into DESTINATION] [--plan [--replacement C]]`, a plan of renames applied without a window:
// `--apply PLAN`, or the last renames undone without a window: `--undo`.
class CTarnwickCommandLineInfo : public CCommandLineInfo {
public:
    enum Action { runDialog, showHelp, showVersion, runCheck, runApply, runUndo, usageError };

    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;

    Action m_nAction = runDialog;
    // For a usage error, what was wrong with the first parameter refused.
    CString m_strError;
    // For a check: the profile's key ("bytes" unless given), the limit (0: the profile's own)
    // and the destination folder (empty: the profile's own).
    CString m_strProfile = "bytes";
    UINT m_nLimit = 0;
    CString m_strInto;
    BOOL m_bIntoGiven = FALSE;
    // With a check: write the plan of renames that fixes what it finds, a refused character
    // replaced by m_strReplacement ("_" unless given).
    BOOL m_bPlan = FALSE;
    CString m_strReplacement;
    // For --apply: the plan's file.
    CString m_strPlanFile;

private:
    // The option whose value the next parameter is.
    enum Expect { expectNothing, expectProfile, expectLimit, expectInto, expectReplacement, expectPlanFile };

    void Refuse(const CString& strError);
    void TakeValue(const CString& strValue);

    BOOL m_bHelp = FALSE;
    BOOL m_bVersion = FALSE;
    BOOL m_bCheck = FALSE;
    BOOL m_bUndo = FALSE;
    BOOL m_bApply = FALSE;
    BOOL m_bReplacementGiven = FALSE;
    Expect m_nExpect = expectNothing;
};
