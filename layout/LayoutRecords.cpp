/*
 * Holds the helpers shared by the layout code: the failure report, the conversion of dialog units
 * to pixels, and the relations between metrics. The relations decide which second metric gives way
 * when a rule sets the first, and on which axis an offset is measured.
 */
#include "layout/Layout.h"
#include "layout/LayoutMath.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/kernel/process.h"
#include "platform/user/dialog.h"
#include "platform/user/painting.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"

#include <cstddef>

const LPCSTR g_SideNames[LAYOUT_METRICS] = {"left", "top", "right", "bottom", "width", "height"};

void LayoutAssertFailed(LPCSTR lpszText)
{
    // DebugBreak follows the message, and if execution goes on after it, control returns to the
    // caller. That is why callers still return a fallback value.
    MessageBoxA(GetActiveWindow(), lpszText, "Assertion Failed", MB_ICONERROR);
    DebugBreak();
}

BOOL DialogUnitsToPixels(HWND hWnd, LPRECT lpRect)
{
    if (GetClassWord(hWnd, GCW_ATOM) == WC_DIALOG_ATOM)
        return MapDialogRect(hWnd, lpRect);

    // Any other window is measured in its own font, as a dialog measures its template's font.
    HDC hDC = GetDC(hWnd);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ hOldFont = NULL;
    if (hFont != NULL)
        hOldFont = SelectObject(hDC, hFont);

    static const char szLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE size = {0, 0};
    GetTextExtentPointA(hDC, szLetters, 52, &size);

    if (hFont != NULL)
        SelectObject(hDC, hOldFont);
    ReleaseDC(hWnd, hDC);

    // The 52 letters over 26 give twice the average width, and adding 1 before halving rounds it:
    // an extent of 338 gives 13, then 7. With bases of 6 and 13, an offset of 7 units becomes 42 /
    // 4 = 10 pixels across and 91 / 8 = 11 down.
    const int nBaseX = int((UINT(size.cx) / 26 + 1) / 2);
    const int nBaseY = size.cy;
    SetRect(lpRect, LayoutMulDiv(lpRect->left, nBaseX, 4), LayoutMulDiv(lpRect->top, nBaseY, 8),
            LayoutMulDiv(lpRect->right, nBaseX, 4), LayoutMulDiv(lpRect->bottom, nBaseY, 8));
    return TRUE;
}

int OppositeSide(int nSide)
{
    switch (nSide) {
    case LM_LEFT: return LM_RIGHT;
    case LM_TOP: return LM_BOTTOM;
    case LM_RIGHT: return LM_LEFT;
    case LM_BOTTOM: return LM_TOP;
    default:
        LayoutAssertFailed("Invalid side");
        return nSide;
    }
}

// An edge gives way to the size, so the far edge stays; a size gives way to the right or bottom
// edge, so the left or top stays.
int DependentMetric(int nMetric)
{
    switch (nMetric) {
    case LM_LEFT:
    case LM_RIGHT: return LM_WIDTH;
    case LM_TOP:
    case LM_BOTTOM: return LM_HEIGHT;
    case LM_WIDTH: return LM_RIGHT;
    case LM_HEIGHT: return LM_BOTTOM;
    default:
        LayoutAssertFailed("Invalid metric");
        return LM_LEFT;
    }
}

BOOL IsVerticalMetric(int nMetric)
{
    // As unsigned, a negative metric becomes a huge number, so one comparison refuses both ends.
    if (UINT(nMetric) > UINT(LM_HEIGHT)) {
        LayoutAssertFailed("Invalid metric");
        return FALSE;
    }
    return nMetric == LM_TOP || nMetric == LM_BOTTOM || nMetric == LM_HEIGHT;
}
