/*
 * Copies colours from Qt's application palette into the system colours by way of a fixed table.
 * DesktopColorWatch does it again when the application's palette changes, and then has the windows
 * repaint; it works only while installed as an event filter on the application object.
 */
#include "platform/qt/desktop_colors_p.h"

#include "platform/gdi/syscolors.h"
#include "platform/qt/display_state_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace tarnwick::qt {
namespace {

// A COLORREF has no place for alpha, so that is dropped. Qt gives each component as 0 to 255, so
// the casts to BYTE lose nothing.
COLORREF ColorOf(const QColor& color)
{
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

// One row pairs a system colour index with the palette group and role that supply it; two elements
// may share one palette entry.
struct DesktopColor {
    INT element;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// What the program paints itself (styled texts' backgrounds, the banner's greys, menus) takes
// the colour the desktop gives the same element.
constexpr DesktopColor kDesktopColors[] = {
    {COLOR_BTNFACE, QPalette::Active, QPalette::Window},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_3DSHADOW, QPalette::Active, QPalette::Mid},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_3DHILIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::WindowText},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
    {COLOR_MENUHILIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
};

} // namespace

void AdoptDesktopColors()
{
    const QPalette palette = QGuiApplication::palette();
    // SetSysColors reads two parallel arrays; both are sized from the table, so a new row needs no
    // change here.
    INT elements[std::size(kDesktopColors)];
    COLORREF colors[std::size(kDesktopColors)];
    for (std::size_t i = 0; i < std::size(kDesktopColors); ++i) {
        elements[i] = kDesktopColors[i].element;
        colors[i] = ColorOf(palette.color(kDesktopColors[i].group, kDesktopColors[i].role));
    }
    SetSysColors(int(std::size(elements)), elements, colors);
}

DesktopColorWatch::DesktopColorWatch(DisplayState& display)
    : display_(display)
{
}

bool DesktopColorWatch::eventFilter(QObject* target, QEvent* event)
{
    // A filter on the application sees the events of its other objects too; the test of the target
    // makes one palette change count once.
    if (event->type() == QEvent::ApplicationPaletteChange && target == QCoreApplication::instance()) {
        AdoptDesktopColors();
        // Comes after the new colours are set, so that the repaint finds them.
        display_.RepaintAll();
    }
    // The event is never swallowed, so Qt still handles the palette change itself.
    return false;
}

} // namespace tarnwick::qt
