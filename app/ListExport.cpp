#include "app/ListExport.h"

#include "app/WorkPump.h"

#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"
#include "platform/shell/commdlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

const char g_szExportHeader[] = "name,length,folder,path,new_name";
const char g_szCheckHeader[] = "name,length,folder,path,new_name,kind,problem,unit,limit,detail";

namespace {

constexpr char szLineEnd[] = "\r\n";

// The bytes that make a spreadsheet read a cell as a formula when it starts with one.
constexpr char szFormulaLeads[] = "=+-@\t\r";

BOOL WriteText(std::FILE* pFile, const CString& strText)
{
    const std::size_t nLength = std::size_t(strText.GetLength());
    return std::fwrite(static_cast<LPCTSTR>(strText), 1, nLength, pFile) == nLength ? TRUE : FALSE;
}

BOOL WriteRecords(LPCTSTR lpszPath, const std::vector<EXPORTROW>& rows, LPCTSTR lpszHeader)
{
    std::FILE* pFile = std::fopen(lpszPath, "wb");
    if (pFile == nullptr)
        return FALSE;
    BOOL bWritten = WriteText(pFile, CString(lpszHeader) + szLineEnd);
    for (const EXPORTROW& row : rows) {
        if (!bWritten)
            break;
        bWritten = WriteText(pFile, CsvRecord(row) + szLineEnd);
    }
    // A full disk may only show when the last buffer goes out.
    if (std::fclose(pFile) != 0)
        bWritten = FALSE;
    return bWritten;
}

// A field that starts with a formula's lead byte, after any apostrophes: the apostrophes count,
// since a reader takes one of them off such a field.
BOOL NeedsFormulaGuard(std::string_view field)
{
    const std::size_t nLead = field.find_first_not_of('\'');
    return nLead != std::string_view::npos && field[nLead] != '\0' && std::strchr(szFormulaLeads, field[nLead]) != nullptr ? TRUE
                                                                                                                          : FALSE;
}

// The folder part of a path, ending in its separator; empty when the path names no file.
CString FolderOf(LPCTSTR lpszPath)
{
    char szFull[MAX_PATH];
    LPSTR lpszFilePart = nullptr;
    const DWORD nFull = GetFullPathNameA(lpszPath, MAX_PATH, szFull, &lpszFilePart);
    if (nFull == 0 || nFull >= MAX_PATH || lpszFilePart == nullptr || *lpszFilePart == '\0')
        return CString();
    return CString(szFull, int(lpszFilePart - szFull));
}

// The temporary file an export writes, deleted on every way out but the one that puts it in
// place; the last error stays the one that made the export fail.
class CExportTempFile {
public:
    CExportTempFile() { m_szPath[0] = '\0'; }
    ~CExportTempFile()
    {
        if (m_szPath[0] == '\0')
            return;
        const DWORD dwError = GetLastError();
        DeleteFileA(m_szPath);
        SetLastError(dwError);
    }
    CExportTempFile(const CExportTempFile&) = delete;
    CExportTempFile& operator=(const CExportTempFile&) = delete;

    BOOL Create(LPCTSTR lpszFolder) { return GetTempFileNameA(lpszFolder, "twk", 0, m_szPath) != 0 ? TRUE : FALSE; }
    LPCTSTR Path() const { return m_szPath; }
    void Keep() { m_szPath[0] = '\0'; }

private:
    char m_szPath[MAX_PATH];
};

} // namespace

CString CsvField(const CString& strField)
{
    // The bytes that matter are ASCII below 0x40, which no code page uses as a trail byte, so
    // the field is scanned byte by byte: a list of many rows makes a field of each.
    const std::string_view field(LPCTSTR(strField), std::size_t(strField.GetLength()));
    const BOOL bGuard = NeedsFormulaGuard(field);
    const BOOL bQuote = std::any_of(field.begin(), field.end(), [](char ch) { return ch == ',' || ch == '"' || ch == '\r' || ch == '\n'; });
    if (!bGuard && !bQuote)
        return strField;
    std::string cell;
    cell.reserve(field.size() + 4);
    if (bQuote)
        cell += '"';
    if (bGuard)
        cell += '\'';
    // Each quote doubled, the runs between them copied whole.
    for (std::size_t nStart = 0; nStart < field.size();) {
        const std::size_t nQuote = field.find('"', nStart);
        const std::size_t nEnd = nQuote == std::string_view::npos ? field.size() : nQuote + 1;
        cell.append(field.substr(nStart, nEnd - nStart));
        if (nQuote != std::string_view::npos)
            cell += '"';
        nStart = nEnd;
    }
    if (bQuote)
        cell += '"';
    return CString(cell);
}

CString CsvRecord(const EXPORTROW& row)
{
    CString strLength;
    strLength.Format("%d", row.nLength >= 0 ? row.nLength : row.strName.GetLength());
    return CsvField(row.strName) + "," + strLength + "," + CsvField(row.strFolder) + "," + CsvField(row.strFolder + row.strName)
           + "," + CsvField(row.strNewName) + row.strProblem;
}

namespace {

// The unit's name in the file, one word each.
LPCTSTR UnitKey(LENGTHUNIT nUnit)
{
    switch (nUnit) {
    case luBytes:
        return "bytes";
    case luUtf16:
        return "utf16";
    case luCharacters:
        return "characters";
    }
    return "";
}

} // namespace

CString CsvProblemFields(const DESTPROFILE& profile, BOOL bFolder, LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem,
                         LPCTSTR lpszDetail)
{
    CString strLimit;
    if (problem.nLimit != 0)
        strLimit.Format("%u", problem.nLimit);
    return CString(bFolder ? ",folder," : ",file,") + GetProblemKey(problem.nKind) + "," + UnitKey(nLengthUnit) + "," + strLimit + ","
        + CsvField(lpszDetail != nullptr ? CString(lpszDetail) : DescribeProblem(profile, problem));
}

BOOL WriteExportFile(LPCTSTR lpszPath, const std::vector<EXPORTROW>& rows, LPCTSTR lpszHeader)
{
    // Through a link, the file it leads to is written beside and replaced, so the link stays.
    char szTarget[MAX_PATH];
    const DWORD nTarget = GetReplacedFileNameA(lpszPath, MAX_PATH, szTarget);
    if (nTarget == 0)
        return FALSE;
    if (nTarget >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }

    CExportTempFile temp;
    if (!temp.Create(FolderOf(szTarget)))
        return FALSE;
    if (!WriteRecords(temp.Path(), rows, lpszHeader)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // An existing file keeps its permissions; a new one gets those of any new file.
    const BOOL bMoved = GetFileAttributesA(szTarget) != INVALID_FILE_ATTRIBUTES
                            ? ReplaceFileA(szTarget, temp.Path(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)
                            : MoveFileExA(temp.Path(), szTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!bMoved)
        return FALSE;
    temp.Keep();
    return TRUE;
}

BOOL AskExportFileName(HWND hOwner, CString& strFile)
{
    char szFile[MAX_PATH] = "long names.csv";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = "CSV files (*.csv)\0*.csv\0All files\0*\0";
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = "Export List";
    ofn.lpstrDefExt = "csv";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn))
        return FALSE;
    strFile = szFile;
    return TRUE;
}

void ShowExportFailure(LPCTSTR lpszFile, DWORD dwError)
{
    if (dwError == ERROR_BAD_FILE_TYPE)
        AfxMessageBox(CString(lpszFile) + " is not a regular file.\n\nThe list can be written only to a regular file.",
                      MB_OK);
    else
        AfxMessageBox(CString("Unable to write the list to\n\n") + lpszFile, MB_OK);
}

void SaveListAs(HWND hOwner, int nStopButton, int nStatus, std::vector<EXPORTROW> rows, LPCTSTR lpszHeader)
{
    CString strFile;
    if (!AskExportFileName(hOwner, strFile))
        return;
    // Written on a thread of its own, as the folder may be on a file system that never answers;
    // the call owns the rows, since it may outlive the wait for it.
    struct CExportCall {
        CString strFile;
        std::vector<EXPORTROW> rows;
        LPCTSTR lpszHeader; // one of the program's constants
        BOOL bWritten;
        DWORD dwError;
    };
    const auto pExport = std::make_shared<CExportCall>(CExportCall{strFile, std::move(rows), lpszHeader, FALSE, ERROR_SUCCESS});
    const tarnwick::DetachedCall call([pExport] {
        pExport->bWritten = WriteExportFile(pExport->strFile, pExport->rows, pExport->lpszHeader);
        pExport->dwError = GetLastError();
    });
    CString strStatus;
    BOOL bShown = FALSE;
    const BOOL bAnswered = WaitForCall(hOwner, nStopButton, call, [&] {
        if (bShown)
            return;
        bShown = TRUE;
        const HWND hStatus = ::GetDlgItem(hOwner, nStatus);
        const int nLength = ::GetWindowTextLengthA(hStatus);
        ::GetWindowTextA(hStatus, strStatus.GetBuffer(nLength + 1), nLength + 1);
        strStatus.ReleaseBuffer(nLength);
        SetDlgItemTextA(hOwner, nStatus, " Writing the list to " + strFile + " (ESC gives up waiting) ");
    });
    if (bShown)
        SetDlgItemTextA(hOwner, nStatus, strStatus);
    if (!bAnswered)
        AfxMessageBox("The folder did not answer. The list may still be written to\n\n" + strFile
                          + "\n\nonce it answers: whole, or not at all.",
                      MB_OK);
    else if (!pExport->bWritten)
        ShowExportFailure(strFile, pExport->dwError);
}
