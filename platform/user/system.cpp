/*
 * Answers questions about the system: the screen size and work area come from the display driver,
 * while the other metrics are constants, so layout does not depend on the host's settings.
 */
#include "platform/user/window.h"

#include "platform/display/driver.h"

int GetSystemMetrics(int index)
{
    const SIZE screen = tarnwick::display::Driver().ScreenSize();
    switch (index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // An unknown index gives 0, which a caller cannot tell from a real measure of 0.
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID value, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        // The action decides the type behind `value`: here it must point to a RECT.
        if (value == nullptr)
            return FALSE;
        *static_cast<RECT*>(value) = tarnwick::display::Driver().WorkArea();
        return TRUE;
    default:
        // No other system parameter is kept.
        return FALSE;
    }
}

BOOL MessageBeep(UINT)
{
    // Makes no sound but reports success, so callers carry on as usual.
    return TRUE;
}
