#include "app/ListExport.h"

#include "platform/kernel/files.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"
#include "platform/shell/commdlg.h"

#include <cstdio>
#include <cstring>

const char g_szExportHeader[] = "name,length,folder,path,new_name";

namespace {

constexpr char szLineEnd[] = "\r\n";

// The bytes that make a spreadsheet read a cell as a formula when it starts with one.
constexpr char szFormulaLeads[] = "=+-@\t\r";

struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

BOOL WriteText(std::FILE* pFile, const CString& strText)
{
    const std::size_t nLength = std::size_t(strText.GetLength());
    return std::fwrite(static_cast<LPCTSTR>(strText), 1, nLength, pFile) == nLength ? TRUE : FALSE;
}

BOOL WriteRecords(LPCTSTR lpszPath, const std::vector<EXPORTROW>& rows)
{
    std::FILE* pFile = std::fopen(lpszPath, "wb");
    if (pFile == nullptr)
        return FALSE;
    BOOL bWritten = WriteText(pFile, CString(g_szExportHeader) + szLineEnd);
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
BOOL NeedsFormulaGuard(const CString& strField)
{
    int i = 0;
    while (i < strField.GetLength() && strField.GetAt(i) == '\'')
        ++i;
    return i < strField.GetLength() && strField.GetAt(i) != '\0' && std::strchr(szFormulaLeads, strField.GetAt(i)) != nullptr
               ? TRUE
               : FALSE;
}

} // namespace

CString CsvField(const CString& strField)
{
    const CString strCell = NeedsFormulaGuard(strField) ? CString("'") + strField : strField;
    if (strCell.FindOneOf(",\"\r\n") == -1)
        return strCell;
    CString strQuoted("\"");
    for (int i = 0; i < strCell.GetLength(); ++i) {
        if (strCell.GetAt(i) == '"')
            strQuoted += '"';
        strQuoted += strCell.GetAt(i);
    }
    strQuoted += '"';
    return strQuoted;
}

CString CsvRecord(const EXPORTROW& row)
{
    CString strLength;
    strLength.Format("%d", row.strName.GetLength());
    return CsvField(row.strName) + "," + strLength + "," + CsvField(row.strFolder) + "," + CsvField(row.strFolder + row.strName)
           + "," + CsvField(row.strNewName);
}

BOOL WriteExportFile(LPCTSTR lpszPath, const std::vector<EXPORTROW>& rows)
{
    char szFull[MAX_PATH];
    LPSTR lpszFilePart = nullptr;
    const DWORD nFull = GetFullPathNameA(lpszPath, MAX_PATH, szFull, &lpszFilePart);
    if (nFull == 0 || nFull >= MAX_PATH || lpszFilePart == nullptr || *lpszFilePart == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    const CString strFolder(szFull, int(lpszFilePart - szFull));

    char szTemp[MAX_PATH];
    if (GetTempFileNameA(strFolder, "twk", 0, szTemp) == 0)
        return FALSE;
    if (!WriteRecords(szTemp, rows)) {
        DeleteFileA(szTemp);
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (!MoveFileExA(szTemp, szFull, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD dwError = GetLastError();
        DeleteFileA(szTemp);
        SetLastError(dwError);
        return FALSE;
    }
    return TRUE;
}

void SaveListAs(HWND hOwner, const std::vector<EXPORTROW>& rows)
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
        return;
    if (!WriteExportFile(szFile, rows))
        AfxMessageBox(CString("Unable to write the list to\n\n") + szFile, MB_OK);
}
