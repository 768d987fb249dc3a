/*
 * Turns the command line into one action and its settings. Each parameter comes to ParseParam in
 * turn: an option sets a flag or makes the parser expect a value, and the next parameter then goes
 * to TakeValue. Rules about which options go together wait for the last parameter, so options may
 * stand in any order. The action is worked out again after each parameter, so it counts only once
 * the last one is read.
 */
#include "app/TarnwickCommandLine.h"

#include "search/Destination.h"

#include <cerrno>
#include <cstdlib>

void CTarnwickCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    // A pending value comes before anything else: in "--into --check" the second word is the
    // destination and asks for no check.
    if (m_nExpect != expectNothing) {
        // An option's value may start with '-' only after "--"; here it is taken as given.
        TakeValue(bFlag ? "-" + CString(pszParam) : CString(pszParam));
    } else if (bFlag) {
        // One dash is gone by now: "--help" arrives as "-help", while "-help" arrives as "help"
        // and is refused as unknown.
        const CString strFlag(pszParam);
        if (strFlag == "-help")
            m_bHelp = TRUE;
        else if (strFlag == "-version")
            m_bVersion = TRUE;
        else if (strFlag == "-check")
            m_bCheck = TRUE;
        else if (strFlag == "-undo")
            m_bUndo = TRUE;
        else if (strFlag == "-for")
            m_nExpect = expectProfile;
        else if (strFlag == "-limit")
            m_nExpect = expectLimit;
        else if (strFlag == "-into")
            m_nExpect = expectInto;
        else if (strFlag == "-plan")
            m_bPlan = TRUE;
        else if (strFlag == "-replacement")
            m_nExpect = expectReplacement;
        else if (strFlag == "-apply")
            m_bApply = TRUE, m_nExpect = expectPlanFile;
        else
            Refuse("unknown option '-" + strFlag + "'");
    } else if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
    } else {
        Refuse("only one folder can be given, and '" + CString(pszParam) + "' is a second one");
    }
    if (bLast && m_nExpect != expectNothing)
        Refuse("an option at the end lacks its value");
    // A limit of 0 means none was given, since TakeValue refuses 0; an empty --into still counts,
    // by its flag.
    if (bLast && !m_bCheck && (m_strProfile != "bytes" || m_nLimit != 0 || m_bIntoGiven))
        Refuse("--for, --limit and --into go with --check");
    if (bLast && m_bCheck && m_strFileName.IsEmpty())
        Refuse("--check needs the folder to check");
    if (bLast && m_bUndo && (m_bCheck || !m_strFileName.IsEmpty()))
        Refuse("--undo takes no folder: it undoes the last renames, wherever they were made");
    if (bLast && (m_bPlan || m_bReplacementGiven) && !m_bCheck)
        Refuse("--plan goes with --check, and --replacement with --plan");
    if (bLast && m_bReplacementGiven && !m_bPlan)
        Refuse("--replacement goes with --plan");
    if (bLast && m_bApply && (m_bCheck || m_bUndo || !m_strFileName.IsEmpty()))
        Refuse("--apply takes the plan alone: tarnwick --apply PLAN.csv");

    // A usage error outweighs a request for help, and help outweighs the version and a check.
    if (m_nAction != usageError)
        m_nAction = m_bHelp      ? showHelp
                  : m_bVersion ? showVersion
                  : m_bCheck   ? runCheck
                  : m_bApply   ? runApply
                  : m_bUndo    ? runUndo
                               : runDialog;
}

void CTarnwickCommandLineInfo::TakeValue(const CString& strValue)
{
    // Cleared before the value is judged, so that even a refused one is used up and the next
    // parameter is read afresh.
    const Expect nExpect = m_nExpect;
    m_nExpect = expectNothing;
    switch (nExpect) {
    case expectProfile:
        if (FindDestinationProfile(strValue) == nullptr)
            Refuse("'" + strValue + "' is not a destination: bytes, windows, onedrive, fat, encrypted or mac");
        else
            m_strProfile = strValue;
        break;
    case expectLimit: {
        char* pEnd = nullptr;
        // strtoul sets errno only when it fails, so an older error must not be left in it.
        errno = 0;
        const unsigned long nValue = std::strtoul(strValue, &pEnd, 10);
        // strtoul accepts a minus sign and wraps: with a 64-bit unsigned long,
        // "-18446744073709551515" becomes 101. "12x" is refused because reading stops at the x.
        if (strValue.IsEmpty() || *pEnd != '\0' || errno != 0 || nValue == 0 || nValue > 100000 || strValue.GetAt(0) == '-')
            Refuse("the limit must be a whole number from 1 to 100000, not '" + strValue + "'");
        else
            m_nLimit = UINT(nValue);
        break;
    }
    case expectInto:
        m_strInto = strValue;
        m_bIntoGiven = TRUE;
        break;
    case expectReplacement:
        m_strReplacement = strValue;
        m_bReplacementGiven = TRUE;
        break;
    case expectPlanFile:
        if (strValue.IsEmpty())
            Refuse("--apply needs the plan's file");
        m_strPlanFile = strValue;
        break;
    case expectNothing:
        break;
    }
}

// The first error stays: "--check --limit 0" reports the limit, though the missing folder is
// refused after it.
void CTarnwickCommandLineInfo::Refuse(const CString& strError)
{
    if (m_nAction == usageError)
        return;
    m_nAction = usageError;
    m_strError = strError;
}
