#pragma once

// `tarnwick --check FOLDER [--for PROFILE] [--limit N] [--into DESTINATION]`: the tree checked
// for a destination without a window, each problem a CSV record on standard output, progress on
// standard error while it is a terminal. The walk and what each destination refuses are
// search/DestinationCheck.h and search/Destination.h; parsing the options is TarnwickCommandLine.h.

#include "app/TarnwickCommandLine.h"
#include "search/DestinationCheck.h"

#include <chrono>
#include <string>

// The exit statuses: nothing found, something found, a command line not understood (for every
// command line, checking or not), a folder that cannot be read.
inline constexpr int g_nCheckFoundNothing = 0;
inline constexpr int g_nCheckFoundSome = 1;
inline constexpr int g_nCheckUsage = 2;
inline constexpr int g_nCheckUnreadable = 3;

int RunCheck(const CTarnwickCommandLineInfo& cmdInfo);

// The check's fields of one row as its CSV has them, appended to `record` without a line end;
// the detail is the problem in words unless the caller gives its own.
void AppendCheckFields(std::string& record, const DESTPROFILE& profile, const CHECKROW& row, const CString& strNewName = CString(),
                       LPCTSTR lpszDetail = nullptr);

// A check that shows how far it is on standard error, a few times a second, while that is a
// terminal.
class CCheckWithProgress : public CDestinationCheck {
public:
    CCheckWithProgress(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto, CHECKROWSINK onRow);

    int GetRowCount() const { return m_nRows; }
    BOOL OnProgress(LPCTSTR lpszFolder) override;
    // Clears the line shown.
    void EndProgress();

private:
    BOOL m_bShowProgress;
    std::chrono::steady_clock::time_point m_lastShown{};
    int m_nRows = 0;
};
