#pragma once

// Watches for a window manager taking over a window that was mapped before it ran. It reparents
// the window into its frame and leaves the keyboard focus nowhere, while the window still looks
// active: the model's active window then asks for the activation again, so that keys reach it.

#include <QAbstractNativeEventFilter>

namespace tarnwick::qt {

class DisplayState;

class WindowManagerWatch : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerWatch(DisplayState& display);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    DisplayState& display_;
};

} // namespace tarnwick::qt
