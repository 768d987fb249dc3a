#pragma once

// The folder chooser behind Browse ...: the shell's folder dialog opened on the main dialog's
// folder, with the selection's path in its status line. The dialog and its tree of folders are
// the shell's (platform/shell); only how Tarnwick opens and answers it is here.

#include "platform/mfc/afxwin.h"

// The shell's folder dialog, opened on a folder, with the selected folder's path in its
// status line.
class CFolderBrowser {
public:
    CFolderBrowser(HWND hwndOwner, LPCTSTR lpszTitle, LPCTSTR lpszFolder);
    ~CFolderBrowser();

    // Runs the folder dialog. FALSE only when the shell's allocator cannot be had; TRUE
    // whether a folder was chosen or not.
    BOOL Browse();

    // The shell's callback: pre-selects the folder and keeps the status line on the selection.
    static int BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    CString m_strFolderPath;
    HWND m_hwndOwner;
    CString m_strTitle;
};
