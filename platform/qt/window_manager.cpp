/*
 * Picks reparent events out of the raw X11 event stream and, once control is back in Qt's event
 * loop, passes the window's id to DisplayState::Reactivate.
 */
#include "platform/qt/window_manager_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/peer_p.h"

#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace tarnwick::qt {

WindowManagerWatch::WindowManagerWatch(DisplayState& display)
    : display_(display)
{
}

bool WindowManagerWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before
    // comparing.
    if ((event->response_type & 0x7F) != XCB_REPARENT_NOTIFY)
        return false;
    const xcb_window_t window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
    // Asked once Qt has taken the new parent in.
    QTimer::singleShot(0, [this, window] { display_.Reactivate(WId(window)); });
    return false;
}

} // namespace tarnwick::qt
