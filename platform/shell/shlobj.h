#pragma once

// The shell: its memory allocator, item lists that name entries of the file system, and the
// folder chooser, a modal dialog of the window model with a tree of the file system's folders.
// The save dialog is commdlg.h's.

#include "platform/user/window.h"

#include <cstddef>

using HRESULT = LONG;
using SIZE_T = std::size_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// The shell's memory allocator, in the shape of Windows' IMalloc: a block that Alloc gives goes
// back through Free. One allocator serves the whole process and outlives every reference to
// it; AddRef and Release count those references and return the new count.
struct IMalloc {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // A block of `size` bytes, or null when there is no memory for it.
    virtual void* Alloc(SIZE_T size) = 0;
    // Gives a block back; null is ignored, and a block the allocator did not give is refused.
    virtual void Free(void* block) = 0;

protected:
    ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

// An item list names one entry of the file system by its path. It is one block of the shell's
// allocator, given back through its Free (or ILFree).
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// S_OK and the allocator, with a reference the caller gives back with Release.
HRESULT SHGetMalloc(LPMALLOC* allocator);

// Writes the list's path (with '/' separators) and its terminator into a buffer of MAX_PATH
// bytes. FALSE, with an empty text in the buffer, for a null list, a list the shell did not
// make, or a path longer than MAX_PATH - 1 bytes.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);

// A new list for an existing entry of the file system, named by a path within the path bound
// (made absolute as the file services do); null otherwise.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path);
void ILFree(LPITEMIDLIST list);

// The folder chooser.
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;

// Events the chooser gives its callback.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;

// Messages the callback sends the chooser.
inline constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
inline constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

// The chooser's callback: the chooser's window, the event, the event's data (for
// BFFM_SELCHANGED the selected folder's list, valid during the call only) and the caller's
// BROWSEINFOA::lParam. Returns 0.
using BFFCALLBACK = int (*)(HWND window, UINT event, LPARAM data, LPARAM callerData);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot; // the tree's top folder; null for the root of the file system
    LPSTR pszDisplayName;       // MAX_PATH bytes: the chosen folder's name, on OK
    LPCSTR lpszTitle;           // the text above the tree
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;                 // the tree shows no images, so this is left as it was
};
using LPBROWSEINFOA = BROWSEINFOA*;
using PBROWSEINFOA = BROWSEINFOA*;

// Shows the chooser modally to hwndOwner and returns a new list for the folder chosen with OK,
// to be given back through the allocator's Free; null when the person cancels (Cancel, ESC or
// the close box). Every folder shown is a folder of the file system, so the BIF_ flags that
// ask for that are always met; BIF_STATUSTEXT adds the status line. A folder whose path is over
// the path bound is shown but cannot be chosen.
//
// When the chooser opens, the callback hears BFFM_INITIALIZED and then BFFM_SELCHANGED for the
// folder selected by then; afterwards BFFM_SELCHANGED for each new selection. It may send:
// - BFFM_SETSELECTIONA: wParam TRUE and a path, or FALSE and a list. The folders down to it
//   are opened and it is selected; for a folder that does not exist, or an empty path, the
//   selection stays as it was and the answer is FALSE.
// - BFFM_SETSTATUSTEXTA: lParam is the status line's new text.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info);

namespace tarnwick::shell {

// The chooser's controls, for a display or a test to find them.
inline constexpr int kChooserTreeId = 100;
inline constexpr int kChooserTitleId = 101;
inline constexpr int kChooserStatusId = 102;

// Blocks of the shell's allocator not given back yet.
int LiveShellBlocks();

} // namespace tarnwick::shell
