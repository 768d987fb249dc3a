#pragma once

// What a new file name may hold, and the rename of a listed file within its folder.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

// The characters a new name may not hold.
inline constexpr const char* g_szRefusedChars = "<>:\"/\\|";

// The message shown for a name holding one of them.
inline constexpr const char* g_szRefusedMessage =
    "Filenames cannot contain: < > : \" / \\ |\n\nPlease remove these characters.  The file has not been renamed.";

// TRUE when the name holds a refused character (read by whole characters of the code page).
BOOL HasRefusedChars(const CString& strName);

// Renames the old name to the new one inside the folder (its text ends in a separator), but
// only while that text still names the folder of `folderId`: a folder replaced since, or
// reached through a link that now points elsewhere, is left alone. Never replaces another
// file; FALSE, with nothing changed and the last error set, on any failure.
BOOL RenameInFolder(const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName);
