#include "app/WorkPump.h"

#include <utility>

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

namespace {

// A call that ends within this many milliseconds is waited for without a look at the window:
// on a local disk every call does, and the window behaves as if it had made the call itself.
constexpr std::chrono::milliseconds msAtOnce{50};
// Between two looks at the window while a call runs.
constexpr std::chrono::milliseconds msBetweenLooks{10};

} // namespace

BOOL WaitForCall(HWND hDlg, int nStopButton, const tarnwick::DetachedCall& call, const std::function<void()>& onLook)
{
    if (call.Wait(msAtOnce))
        return TRUE;
    CWaitCursor wait;
    do {
        if (onLook)
            onLook();
        if (!PumpWhileWorking(hDlg, nStopButton))
            return call.HasEnded() ? TRUE : FALSE;
    } while (!call.Wait(msBetweenLooks));
    return TRUE;
}

void CLateCalls::Add(tarnwick::DetachedCall call, std::function<void()> onEnded, int nRenames)
{
    m_calls.push_back({std::move(call), std::move(onEnded), nRenames});
}

BOOL CLateCalls::TakeEnded()
{
    // What runs may add calls of its own, so the ended ones leave the list before any runs.
    std::vector<std::function<void()>> due;
    std::erase_if(m_calls, [&due](CLateCall& late) {
        if (!late.call.HasEnded())
            return false;
        due.push_back(std::move(late.onEnded));
        return true;
    });
    for (const std::function<void()>& onEnded : due)
        onEnded();
    return m_calls.empty() ? FALSE : TRUE;
}

int CLateCalls::GetWaitingRenames() const
{
    int nRenames = 0;
    for (const CLateCall& late : m_calls)
        nRenames += late.nRenames;
    return nRenames;
}
