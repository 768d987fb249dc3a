#include "platform/gdi/syscolors.h"

#include <array>

namespace tarnwick::gdi {
namespace {

constexpr int kUnusedIndex = 25;

using ColorTable = std::array<COLORREF, kSysColorCount>;

constexpr ColorTable kClassicScheme = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // 3-D face
    RGB(128, 128, 128), // 3-D shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // 3-D highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(192, 192, 192), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(0, 0, 0),       // (no element)
    RGB(0, 0, 128),     // hot-tracked item
    RGB(16, 132, 208),  // active caption gradient
    RGB(181, 181, 181), // inactive caption gradient
    RGB(0, 0, 128),     // highlighted menu item
    RGB(192, 192, 192), // menu bar
};

ColorTable& Current()
{
    static ColorTable colors = kClassicScheme;
    return colors;
}

} // namespace

bool IsSysColorIndex(int index)
{
    return index >= 0 && index < kSysColorCount && index != kUnusedIndex;
}

void RestoreDefaultSysColors()
{
    Current() = kClassicScheme;
}

} // namespace tarnwick::gdi

DWORD GetSysColor(int index)
{
    using namespace tarnwick::gdi;
    return IsSysColorIndex(index) ? Current()[std::size_t(index)] : 0;
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors)
{
    using namespace tarnwick::gdi;
    if (count < 0 || (count > 0 && (elements == nullptr || colors == nullptr)))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        if (!IsSysColorIndex(elements[i]))
            return FALSE;
    }
    // FIXME: the window system should learn of the change (WM_SYSCOLORCHANGE) and repaint.
    for (int i = 0; i < count; ++i)
        Current()[std::size_t(elements[i])] = colors[i] & 0x00FFFFFF;
    return TRUE;
}
