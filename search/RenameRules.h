#pragma once

// What a new file name may hold, why a rename failed, and the rename of a listed file within its
// folder and its undoing.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

#include <memory>

class CListedKeys;

struct JOURNALENTRY;

// The characters a new name may not hold, beside the control characters 1 to 31.
inline constexpr const char* g_szRefusedChars = "<>:\"/\\|?*";

// The first line of the message shown for a name holding one of them; the message goes on to
// name the one found.
inline constexpr const char* g_szRefusedMessage = "Filenames cannot contain: < > : \" / \\ | ? * or control characters.";

// The messages for names Windows would refuse although they hold no refused character.
inline constexpr const char* g_szTrailingMessage =
    "Filenames cannot end in a dot or a space.\n\nPlease remove it.  The file has not been renamed.";
inline constexpr const char* g_szDeviceMessage =
    "Filenames cannot be a device name: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9.\n\nPlease choose another name.  "
    "The file has not been renamed.";

// The byte position of the name's first refused character (one of g_szRefusedChars or a control
// character), or -1 when it holds none (read by whole characters of the code page).
int FindRefusedChar(const CString& strName);

// TRUE when the name's last character is a dot or a space, which Windows drops.
BOOL EndsInDotOrSpace(const CString& strName);

// TRUE when the name is one of the devices Windows reserves (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9), in any case, with or without an extension.
BOOL IsDeviceName(const CString& strName);

// The message for a refused character found in a name, naming it.
CString GetRefusedCharMessage(char chRefused);

// The message for a new name refused before any rename is tried, with in `nCaret` the byte
// position that shows the fault; the empty text for a name that may be tried. These are the
// rules of Windows names that the rename itself applies, so that no name it would refuse is
// offered or tried.
CString FindNameFault(const CString& strNewName, int& nCaret);

// The line that says why a rename failed with `dwError`, or the empty text when there is
// nothing more useful to say than that it failed.
CString GetRenameFailureReason(DWORD dwError);

// Renames the old name to the new one inside the folder (its text ends in a separator), but
// only while that text still names the folder of `folderId`: a folder replaced since, or
// reached through a link that now points elsewhere, is left alone. Never replaces another
// file; FALSE, with nothing changed and the last error set, on any failure. `pFileId`, when
// given, receives the identity of the file renamed (as GetFileIdInFolderA tells it after the
// rename), for undoing it later.
BOOL RenameInFolder(const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName, FILE_ID_INFO* pFileId = nullptr);

// The folder of the renames in hand, opened by its text once for the many renames made in it one
// after another and closed when this goes or another folder is asked for. It is open only while
// its text named the folder of the identity asked for when it was opened; a folder that could not
// be opened so is remembered as such, with its error, for the calls that follow.
class CFolderInHand {
public:
    CFolderInHand();
    ~CFolderInHand();
    CFolderInHand(const CFolderInHand&) = delete;
    CFolderInHand& operator=(const CFolderInHand&) = delete;

    // The folder of the text (ending in a separator), or INVALID_HANDLE_VALUE with the last error
    // set; the one in hand when the text and the identity are those of the last call.
    HANDLE Open(const CString& strFolder, const FILE_ID_INFO& folderId);
    // After a rename in it from the old name to the new: a folder whose own text passes through
    // either name may no longer be the one its text names, so it is opened anew when next asked.
    void Renamed(const CString& strOldName, const CString& strNewName);

private:
    struct CHeld;
    std::unique_ptr<CHeld> m_pHeld;
};

// RenameInFolder with the folder taken from `folder`, opened once for the renames in a row that
// are made in it.
BOOL RenameInFolder(CFolderInHand& folder, const CString& strFolder, const FILE_ID_INFO& folderId, const CString& strOldName,
                    const CString& strNewName, FILE_ID_INFO* pFileId = nullptr);

// The same within a folder the caller opened and checked itself, for many renames in one folder.
// The caller bounds the path. With bIdGiven, *pFileId already holds the file's identity under its
// old name, as the caller has just looked it up.
BOOL RenameInOpenedFolder(HANDLE hFolder, const CString& strOldName, const CString& strNewName, FILE_ID_INFO* pFileId = nullptr,
                          BOOL bIdGiven = FALSE);

// Whether the identity of a file found now is the one recorded for it: its volume and inode, and
// its birth time where the record has one (a record made where the file system keeps none, or
// before identities held it, has only the inode to go by).
BOOL IsSameFileId(const FILE_ID_INFO& found, const FILE_ID_INFO& recorded);

// Undoes one rename: gives the entry's file its old name back, within the same folder, only
// while the folder text still opens the folder of entry.folderId and the new name there still
// stands for entry.fileId (its inode and, where the entry and the file system have it, its
// birth time). Never replaces another file. FALSE, with nothing changed, and the last error
// ERROR_BAD_PATHNAME (the folder is not absolute or holds "." or "..", or a name is no single
// name), ERROR_PATH_NOT_FOUND (the folder moved, was replaced or is gone),
// ERROR_FILE_NOT_FOUND (nothing has the new name now), ERROR_FILE_INVALID (another file has it,
// also one that was given the freed inode of the renamed file) or ERROR_ALREADY_EXISTS
// (something has the old name now), or another failure's error.
BOOL RenameBackInFolder(const JOURNALENTRY& entry);
// Whether RenameBackInFolder would do the entry now: the same checks, and the old name free;
// FALSE with the error it would give, or ERROR_ALREADY_EXISTS. Nothing is changed.
BOOL CanRenameBackInFolder(const JOURNALENTRY& entry);
// The same two with the folder taken from `folder`, so that a batch walked folder by folder opens
// each folder once.
BOOL RenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry);
BOOL CanRenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry);
// The same for a batch, with the folder's listing (CListedKeys of entry.strFolder) to tell that
// the old name is free where it holds nothing like it; it is looked up only where it may not be.
BOOL CanRenameBackInFolder(CFolderInHand& folder, const JOURNALENTRY& entry, const CListedKeys& listed);
