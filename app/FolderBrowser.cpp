/*
 * Runs the shell's folder dialog with BrowseCallback as its hook: Browse passes `this` through
 * lParam, the callback reads the starting folder from it, and m_strFolderPath serves as both input
 * and result.
 */
#include "app/FolderBrowser.h"

#include "platform/shell/shlobj.h"

CFolderBrowser::CFolderBrowser(HWND hwndOwner, LPCTSTR lpszTitle, LPCTSTR lpszFolder)
{
    m_hwndOwner = hwndOwner;
    m_strTitle = lpszTitle;
    m_strFolderPath = lpszFolder;
}

CFolderBrowser::~CFolderBrowser() = default;

BOOL CFolderBrowser::Browse()
{
    LPMALLOC pMalloc = nullptr;
    if (SHGetMalloc(&pMalloc) != S_OK)
        return FALSE;

    char szDisplayName[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = m_hwndOwner;
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = szDisplayName;
    bi.lpszTitle = m_strTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_RETURNFSANCESTORS;
    bi.lpfn = BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(this);

    LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
    // A cancelled dialog returns null and leaves m_strFolderPath at its starting value, so a
    // caller cannot tell that from choosing the same folder.
    if (pidl != nullptr) {
        if (SHGetPathFromIDListA(pidl, szDisplayName) && szDisplayName[0] != '\0')
            m_strFolderPath = szDisplayName;
        // The shell allocated the item list, so its own allocator frees it.
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    return TRUE;
}

int CFolderBrowser::BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    switch (uMsg) {
    case BFFM_INITIALIZED: {
        const auto* pBrowser = reinterpret_cast<const CFolderBrowser*>(lpData);
        // TRUE says that lParam is a path string rather than an item list.
        SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(pBrowser->m_strFolderPath)));
        break;
    }
    case BFFM_SELCHANGED: {
        char szPath[MAX_PATH];
        if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), szPath))
            SendMessageA(hwnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(szPath));
        break;
    }
    default:
        break;
    }
    return 0;
}
