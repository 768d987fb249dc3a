#pragma once

// What a new file name may hold, and the rename of a listed file within its folder.

#include "platform/mfc/cstring.h"

// The characters a new name may not hold.
inline constexpr const char* g_szRefusedChars = "<>:\"/\\|";

// The message shown for a name holding one of them.
inline constexpr const char* g_szRefusedMessage =
    "Filenames cannot contain: < > : \" / \\ |\n\nPlease remove these characters.  The file has not been renamed.";

// TRUE when the name holds a refused character (read by whole characters of the code page).
BOOL HasRefusedChars(const CString& strName);

// Renames folder + old name to folder + new name (the folder ends in a separator). Never
// replaces another file; FALSE, with nothing changed, on any failure.
BOOL RenameInFolder(const CString& strFolder, const CString& strOldName, const CString& strNewName);
