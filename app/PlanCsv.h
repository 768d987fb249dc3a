#pragma once

// The plan of renames that `tarnwick --check --plan` writes and `tarnwick --apply` reads back: the
// check's CSV with each new name filled in, and the columns that say which file a row is about,
// so that applying it later renames that very file or nothing:
//
//   profile     the destination's key (windows, onedrive, ...), whose rules a new name must keep
//   name_limit  the longest name it takes, in its units
//   folder_id   the folder the row was found in, and file_id the file or folder itself, as
//               "dev 2049 ino 1234567" and, where the file system keeps a birth time,
//               " born 1736035200.123456789": text, as a spreadsheet must keep it whole
//   note        why a row has no new name, or what renaming a folder does for the paths below it
//
// A person may edit new_name in a spreadsheet and save the file again: it is read by its header,
// with a byte-order mark, semicolons between fields, either line end and the export's guard
// against formulas allowed.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

#include <string>
#include <string_view>
#include <vector>

// The check's header and the plan's own columns.
extern const char g_szPlanHeader[];

CString FormatPlanId(const FILE_ID_INFO& id);
BOOL ParsePlanId(std::string_view text, FILE_ID_INFO& id);

// The records of a CSV file, each a list of fields; FALSE, with in `strError` why, when the file
// cannot be read or is no CSV (a quote left open).
BOOL ReadCsvFile(LPCTSTR lpszPath, std::vector<std::vector<std::string>>& records, CString& strError);
