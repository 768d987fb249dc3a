#pragma once

// The common file dialog for saving: a modal dialog of the window model with the folder it saves
// in, a file name field, and Save and Cancel. It offers no folder browsing and no type filter: a
// name is typed, or a path relative to the folder shown, or an absolute one.

#include "platform/user/window.h"

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;

// Why GetSaveFileNameA returned FALSE, from CommDlgExtendedError; 0 when the person cancelled.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Windows' layout of the structure. The dialog reads hwndOwner, lpstrFile (the name it opens
// with, and on Save the chosen full path), nMaxFile, lpstrInitialDir (the folder; null for the
// current directory), lpstrTitle (null for "Save As"), lpstrDefExt (added to a name with no
// extension) and Flags; it writes nFileOffset and nFileExtension. The filter, custom filter,
// file title, hook and template members are not looked at.
struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

// Shows the dialog modally to hwndOwner. TRUE when the person chose a file with Save: its full
// path is in lpstrFile. With OFN_OVERWRITEPROMPT an existing file is saved over only when the
// person says so in a message box. A name whose folder does not exist, or that names a folder,
// is refused with a message box and the dialog stays. FALSE when the person cancels (Cancel, ESC
// or the close box), or on an error CommDlgExtendedError tells; for FNERR_BUFFERTOOSMALL the
// first two bytes of lpstrFile hold the size the path needs.
BOOL GetSaveFileNameA(LPOPENFILENAMEA info);
DWORD CommDlgExtendedError();

namespace tarnwick::shell {

// The save dialog's controls, for a display or a test to find them.
inline constexpr int kSaveFolderId = 1091;
inline constexpr int kSaveNameId = 1152;

} // namespace tarnwick::shell
