/*
 * Empties the thread's message queue between two steps of a job, drops input, dispatches the rest
 * and reports whether the job should go on.
 */
#include "app/WorkPump.h"

namespace {

BOOL IsStopRequest(HWND hDlg, int nStopButton, const MSG& msg)
{
    if (msg.hwnd != hDlg && !::IsChild(hDlg, msg.hwnd))
        return FALSE;
    // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
    // before comparing.
    return (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
        || (msg.message == WM_LBUTTONDOWN && msg.hwnd == ::GetDlgItem(hDlg, nStopButton))
        || (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE);
}

BOOL IsInput(const MSG& msg)
{
    return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) || (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        || msg.message == WM_SYSCOMMAND;
}

} // namespace

BOOL PumpWhileWorking(HWND hDlg, int nStopButton)
{
    BOOL bGoOn = TRUE;
    BOOL bClose = FALSE;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has taken WM_QUIT off the queue, so it is posted again for the outer message
        // loop to end on.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return FALSE;
        }
        if (IsStopRequest(hDlg, nStopButton, msg)) {
            bGoOn = FALSE;
            bClose = bClose || msg.message == WM_SYSCOMMAND;
        } else if (!IsInput(msg)) {
            ::DispatchMessageA(&msg);
        }
    }
    // Posted after the loop, which would otherwise take it off the queue again as another stop
    // request.
    if (bClose)
        ::PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    return bGoOn;
}
