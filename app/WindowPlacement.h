#pragma once

// A window's size, place and maximized state, kept between runs in a section of the
// application's profile.

#include "platform/mfc/afxwin.h"

// What of a window's placement a section keeps: the size always.
enum {
    WPK_PLACE = 0x1,     // the top left corner
    WPK_MAXIMIZED = 0x2, // whether it was closed maximized
};

struct SAVEDPLACEMENT {
    int nLeft;
    int nTop;
    int nWidth;
    int nHeight;
    BOOL bMaximized;
};

// The placement kept in `lpszSection`; FALSE when a number that `nKept` asks for is missing.
BOOL ReadWindowPlacement(LPCTSTR lpszSection, UINT nKept, SAVEDPLACEMENT& placement);
// Keeps the size `hWnd` goes back to when restored, and what else `nKept` asks for.
void WriteWindowPlacement(HWND hWnd, LPCTSTR lpszSection, UINT nKept);
