#include "app/ResultsList.h"

#include "app/AppMessages.h"

BOOL CResultsList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == GetEditControl())
        ::SendMessageA(::GetParent(m_hWnd), WM_LABELCHANGED, 0, lParam);
    // The list's own procedure still hears of it: the editor grows with its text.
    return FALSE;
}
