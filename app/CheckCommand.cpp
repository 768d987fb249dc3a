#include "app/CheckCommand.h"

#include "app/ListExport.h"
#include "search/DestinationCheck.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Each problem, written as it is found; progress, where a person watches, a few times a second.
class CCheckToCsv : public CDestinationCheck {
public:
    CCheckToCsv(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto)
        : CDestinationCheck(profile, nLimit, lpszRoot, lpszInto, [this, &profile](const CHECKROW& row) { Write(profile, row); })
        , m_bShowProgress(isatty(STDERR_FILENO) == 1)
    {
    }

    int GetRowCount() const { return m_nRows; }

    BOOL OnProgress(LPCTSTR lpszFolder) override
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

    void EndProgress()
    {
        if (m_bShowProgress)
            std::fputs("\r\x1b[K", stderr);
    }

private:
    void Write(const DESTPROFILE& profile, const CHECKROW& row)
    {
        ++m_nRows;
        // One record a row, made in a buffer kept between rows: a check may write millions.
        const auto append = [this](const CString& strText) { m_record.append(LPCSTR(strText), std::size_t(strText.GetLength())); };
        m_record.clear();
        append(CsvField(row.strName));
        m_record += ',' + std::to_string(row.nLength) + ',';
        append(CsvField(row.strFolder));
        m_record += ',';
        append(CsvField(row.strFolder + row.strName));
        m_record += ',';
        append(CsvProblemFields(profile, row.bFolder, row.nLengthUnit, row.problem));
        m_record += "\r\n";
        std::fwrite(m_record.data(), 1, m_record.size(), stdout);
    }

    BOOL m_bShowProgress;
    std::chrono::steady_clock::time_point m_lastShown{};
    int m_nRows = 0;
    std::string m_record;
};

} // namespace

int RunCheck(const CTarnwickCommandLineInfo& cmdInfo)
{
    const DESTPROFILE* pProfile = FindDestinationProfile(cmdInfo.m_strProfile);
    if (pProfile == nullptr)
        return nCheckUsage;
    const UINT nLimit = cmdInfo.m_nLimit != 0 ? cmdInfo.m_nLimit : pProfile->nNameLimit;
    if (nLimit == 0) {
        std::fputs("tarnwick: --check --for bytes needs --limit N, the most bytes a name may have\n", stderr);
        return nCheckUsage;
    }
    const CString strInto = cmdInfo.m_bIntoGiven ? cmdInfo.m_strInto : CString(pProfile->lpszDefaultInto);
    const CString strRoot = GetSearchRoot(cmdInfo.m_strFileName);

    // Written in large blocks, as a pipe or a file takes them.
    static char s_szOutput[1 << 16];
    std::setvbuf(stdout, s_szOutput, _IOFBF, sizeof s_szOutput);
    std::fputs(CString(g_szCheckHeader) + "\r\n", stdout);
    CCheckToCsv check(*pProfile, nLimit, strRoot, strInto);
    const BOOL bListed = check.Run();
    check.EndProgress();
    std::fflush(stdout);
    if (!bListed) {
        std::fputs("tarnwick: the folder " + strRoot + " cannot be read\n", stderr);
        return nCheckUnreadable;
    }
    return check.GetRowCount() > 0 ? nCheckFoundSome : nCheckFoundNothing;
}
