/*
 * Both functions use the same value names in the profile section, so a window should pass the same
 * nKept to each.
 */
#include "app/WindowPlacement.h"

#include <climits>

BOOL ReadWindowPlacement(LPCTSTR lpszSection, UINT nKept, SAVEDPLACEMENT& placement)
{
    CWinApp* pApp = AfxGetApp();
    // INT_MIN stands for a missing value, as 0 and negative corners are real places on a desktop
    // with several monitors.
    placement.nLeft = int(pApp->GetProfileInt(lpszSection, "Left", INT_MIN));
    placement.nTop = int(pApp->GetProfileInt(lpszSection, "Top", INT_MIN));
    placement.nWidth = int(pApp->GetProfileInt(lpszSection, "Width", 0));
    placement.nHeight = int(pApp->GetProfileInt(lpszSection, "Height", 0));
    // A missing maximized state reads as not maximized and does not fail the call.
    placement.bMaximized = (nKept & WPK_MAXIMIZED) != 0 && pApp->GetProfileInt(lpszSection, "Maximized", 0) == 1;
    if ((nKept & WPK_PLACE) != 0 && (placement.nLeft == INT_MIN || placement.nTop == INT_MIN))
        return FALSE;
    // A missing size reads as 0 and is refused here; the fields are filled in even when FALSE is
    // returned.
    return placement.nWidth > 0 && placement.nHeight > 0;
}

void WriteWindowPlacement(HWND hWnd, LPCTSTR lpszSection, UINT nKept)
{
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement needs the length set beforehand.
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(hWnd, &wp))
        return;
    const RECT& rc = wp.rcNormalPosition;
    CWinApp* pApp = AfxGetApp();
    if ((nKept & WPK_PLACE) != 0) {
        pApp->WriteProfileInt(lpszSection, "Left", rc.left);
        pApp->WriteProfileInt(lpszSection, "Top", rc.top);
    }
    pApp->WriteProfileInt(lpszSection, "Width", rc.right - rc.left);
    pApp->WriteProfileInt(lpszSection, "Height", rc.bottom - rc.top);
    if ((nKept & WPK_MAXIMIZED) != 0)
        // Minimised, it is kept as it would be restored.
        pApp->WriteProfileInt(lpszSection, "Maximized",
                              wp.showCmd == SW_SHOWMAXIMIZED || (wp.flags & WPF_RESTORETOMAXIMIZED) != 0 ? 1 : 0);
}
