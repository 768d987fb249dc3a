/*
 * Shows a window as a bare widget that clicks and Tab never give Qt's focus.
 */
#include "platform/qt/controls_p.h"

#include <QWidget>

namespace tarnwick::qt {

PlainPeer::PlainPeer(DisplayState& display, HWND window)
    : Peer(display, window)
{
    auto* widget = new QWidget(ParentHost());
    widget->setFocusPolicy(Qt::NoFocus);
    Adopt(widget);
}

} // namespace tarnwick::qt
