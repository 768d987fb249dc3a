#pragma once

// The results list as a CSV file (RFC 4180: fields with a comma, quote or line break quoted,
// quotes doubled, lines ended by CR LF). Names are written as the bytes they are on the disk, so
// a name that is not valid UTF-8 keeps its exact bytes in the file; every other byte of the file
// is ASCII, so that a list of UTF-8 names makes a clean UTF-8 file.
//
// A spreadsheet takes a cell that starts with = + - @ TAB or CR for a formula, so a field that
// does (after any leading apostrophes) gets one more apostrophe in front, which makes it text
// there. A reader gets the exact bytes back by taking off one leading apostrophe from a field
// that starts with one or more apostrophes and then one of those six bytes.

#include "platform/mfc/afxwin.h"
#include "search/Destination.h"

#include <utility>
#include <vector>

// One row of the list: the name, the folder as the "In Folder" column shows it (ending in a
// separator), and the name planned for it, empty when there is none.
struct EXPORTROW {
    EXPORTROW(CString name, CString folder, CString newName, int length = -1, CString problem = CString())
        : strName(std::move(name)), strFolder(std::move(folder)), strNewName(std::move(newName)), nLength(length), strProblem(std::move(problem))
    {
    }

    CString strName;
    CString strFolder;
    CString strNewName;
    // For a destination's problem: the figure the row's Length shows (-1: the name's bytes),
    // and the problem's fields after the export's own, CsvProblemFields made them.
    int nLength;
    CString strProblem;
};

// The header row's column names, which stay as they are for the programs that read the file.
extern const char g_szExportHeader[];
// The same for a destination's problems: the export's columns, then what the problem is.
extern const char g_szCheckHeader[];

// A destination's problem as the fields after the export's own, each led by its comma:
// kind (file or folder), problem, unit, limit and the problem in words.
// `lpszDetail`, when given, stands for the problem in words.
CString CsvProblemFields(const DESTPROFILE& profile, BOOL bFolder, LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem,
                         LPCTSTR lpszDetail = nullptr);

// A field as the file holds it: guarded against formulas, then quoted when RFC 4180 needs it.
// Every writer of these records makes its fields here.
CString CsvField(const CString& strField);
// The record for a row, without its line end: name, length in bytes, folder, full path, new name.
CString CsvRecord(const EXPORTROW& row);

// Writes the header and the rows to a temporary file in the target's folder and renames it over
// the target, so that an existing file is replaced whole or not at all. A symbolic link is
// followed: the file it leads to is replaced and the link stays. An existing file keeps its
// permissions (a read-only one stays read-only; replacing it is the folder's permission). FALSE,
// with the last error set, when it could not; the temporary file is then gone again. A path
// ending in a separator fails with ERROR_INVALID_NAME; a folder, FIFO, socket or device there
// (or where a link leads) with ERROR_BAD_FILE_TYPE, and nothing is written. It makes no window
// call, so it may run on a worker thread; the last error is then that thread's.
BOOL WriteExportFile(LPCTSTR lpszPath, const std::vector<EXPORTROW>& rows, LPCTSTR lpszHeader = g_szExportHeader);

// Asks in the save dialog for the file to export to, which asks before an existing file is
// replaced; FALSE when the person cancels.
BOOL AskExportFileName(HWND hOwner, CString& strFile);

// Tells the person that the list could not be written to the file, and why, from the last
// error WriteExportFile left.
void ShowExportFailure(LPCTSTR lpszFile, DWORD dwError);

// Asks for a file, writes the rows to it on a thread of its own and says so when it could not.
// While a slow file system is waited for, the control `nStatus` says so and ESC or the button
// `nStopButton` gives up waiting.
void SaveListAs(HWND hOwner, int nStopButton, int nStatus, std::vector<EXPORTROW> rows, LPCTSTR lpszHeader = g_szExportHeader);
