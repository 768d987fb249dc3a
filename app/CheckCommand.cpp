/*
 * Streams a destination check to standard output as CSV, one record for each row the check
 * reports. RunCheck settles profile, limit, folders and output buffer, then either passes them to
 * RunPlan or runs a CCheckWithProgress, whose row callback counts the row and then writes it
 * through AppendCheckFields. The progress line takes only that count from the rows and goes to
 * standard error, apart from the records.
 */
#include "app/CheckCommand.h"

#include "app/ListExport.h"
#include "app/PlanCommand.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>

// The callback given to the base touches m_nRows, which is set to 0 only after the base is built,
// so no row may be reported before construction ends.
CCheckWithProgress::CCheckWithProgress(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto, CHECKROWSINK onRow)
    : CDestinationCheck(profile, nLimit, lpszRoot, lpszInto, [this, onRow = std::move(onRow)](const CHECKROW& row) {
        ++m_nRows;
        onRow(row);
    })
    , m_bShowProgress(isatty(STDERR_FILENO) == 1)
{
}

BOOL CCheckWithProgress::OnProgress(LPCTSTR lpszFolder)
{
    if (!m_bShowProgress)
        return TRUE;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastShown < std::chrono::milliseconds(200))
        return TRUE;
    m_lastShown = now;
    // The line is cleared first and cut to a terminal's usual width.
    std::fprintf(stderr, "\r\x1b[K%d found - %.60s", m_nRows, lpszFolder);
    return TRUE;
}

void CCheckWithProgress::EndProgress()
{
    if (m_bShowProgress)
        std::fputs("\r\x1b[K", stderr);
}

void AppendCheckFields(std::string& record, const DESTPROFILE& profile, const CHECKROW& row, const CString& strNewName, LPCTSTR lpszDetail)
{
    const auto append = [&record](const CString& strText) { record.append(LPCSTR(strText), std::size_t(strText.GetLength())); };
    append(CsvField(row.strName));
    record += ',' + std::to_string(row.nLength) + ',';
    append(CsvField(row.strFolder));
    record += ',';
    append(CsvField(row.strFolder + row.strName));
    record += ',';
    append(CsvField(strNewName));
    append(CsvProblemFields(profile, row.bFolder, row.nLengthUnit, row.problem, lpszDetail));
}

int RunCheck(const CTarnwickCommandLineInfo& cmdInfo)
{
    const DESTPROFILE* pProfile = FindDestinationProfile(cmdInfo.m_strProfile);
    if (pProfile == nullptr)
        return g_nCheckUsage;
    // 0 stands for no limit given: with a profile's 255, a limit of 100 checks for 100 and a limit
    // of 0 for 255.
    const UINT nLimit = cmdInfo.m_nLimit != 0 ? cmdInfo.m_nLimit : pProfile->nNameLimit;
    if (nLimit == 0) {
        std::fputs("tarnwick: --check --for bytes needs --limit N, the most bytes a name may have\n", stderr);
        return g_nCheckUsage;
    }
    // An empty folder given on purpose counts as given and does not fall back to the default.
    const CString strInto = cmdInfo.m_bIntoGiven ? cmdInfo.m_strInto : CString(pProfile->lpszDefaultInto);
    const CString strRoot = GetSearchRoot(cmdInfo.m_strFileName);

    // Written in large blocks, as a pipe or a file takes them.
    static char s_szOutput[1 << 16];
    // Has to precede the first output to stdout. The buffer is static because stdout still uses it
    // after the function has returned.
    std::setvbuf(stdout, s_szOutput, _IOFBF, sizeof s_szOutput);
    if (cmdInfo.m_bPlan)
        return RunPlan(*pProfile, nLimit, strRoot, strInto, cmdInfo.m_strReplacement);
    std::fputs(CString(g_szCheckHeader) + "\r\n", stdout);
    // One record a row, written as it is found, made in a buffer kept between rows: a check may
    // write millions.
    std::string record;
    CCheckWithProgress check(*pProfile, nLimit, strRoot, strInto, [&](const CHECKROW& row) {
        record.clear();
        AppendCheckFields(record, *pProfile, row);
        record += "\r\n";
        std::fwrite(record.data(), 1, record.size(), stdout);
    });
    const BOOL bListed = check.Run();
    check.EndProgress();
    // The rows leave the buffer first, so they are written ahead of any error message.
    std::fflush(stdout);
    if (!bListed) {
        std::fputs("tarnwick: the folder " + strRoot + " cannot be read\n", stderr);
        return g_nCheckUnreadable;
    }
    return check.GetRowCount() > 0 ? g_nCheckFoundSome : g_nCheckFoundNothing;
}
