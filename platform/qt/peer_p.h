#pragma once

// A peer: the widget that shows one model window. It mirrors the window's record when the model
// reports a change and tells the input filter how the person's mouse reaches the window.

#include "platform/display/driver.h"
#include "platform/user/window_record.h"

#include <QFrame>
#include <QPointer>
#include <QSinglePointEvent>
#include <QWidget>

#include <memory>

namespace tarnwick::qt {

class DisplayState;
class SurfaceView;

class Peer {
public:
    Peer(DisplayState& display, HWND window);
    virtual ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    HWND Window() const { return window_; }
    // Covers the window's rectangle; for a top-level window, its client area.
    QWidget* Widget() const { return widget_; }
    // The window's record; null once the window is gone.
    const user::Window* Record() const { return retired_ ? nullptr : user::Find(window_); }

    // The window is gone: the peer hides its widget and answers nothing more, but lives on until
    // the display deletes it, as Qt may still be inside a call on one of its widgets.
    void Retire();

    // Where the peers of child windows live, and where the client area starts in Widget().
    virtual QWidget* ChildHost() const { return Widget(); }
    virtual QPoint ClientOffset() const;
    // The widget that takes Qt's keyboard focus when the model gives the window the focus.
    virtual QWidget* FocusWidget() const { return Widget(); }

    // Mirrors the whole record; done once the peer exists.
    void SyncAll();
    void Changed(display::WindowChange change);
    virtual void SyncGeometry();
    virtual void SyncVisibility();
    virtual void SyncText() {}
    virtual void SyncFont() {}
    virtual void SyncStyle() {}
    virtual void SyncEnabled();
    virtual void SyncContent() {}
    virtual void SyncFocus();
    // The model gave the focus to another window.
    virtual void FocusLost() {}
    virtual void SyncActivation() {}
    // Deferred work asked for with DisplayState::RefreshLater.
    virtual void Refresh();
    // Puts the child windows' peers in the model's z-order, above the peer's own parts.
    void Restack();

    // How a mouse event on `target` (the peer's widget or one of its parts) reaches the model:
    // as a click only, as a click that Qt also handles (an edit's selection), or by Qt alone
    // (scroll bars, a list header's dividers).
    enum class MouseRoute { Model, ModelAndQt, Qt };
    virtual MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const;

    // A point on `target` in the window's client coordinates.
    POINT ClientPoint(const QWidget* target, QPoint position) const;

protected:
    DisplayState& display_;

    // The window was invalidated, or EndPaint reported its new picture.
    virtual void Invalidated();

    // Takes the widget that shows the window; the peer deletes it when the window goes.
    void Adopt(QWidget* widget);
    // The context of every connection to the peer's widgets' signals, so that none outlives it.
    QObject* Context() const { return context_.get(); }
    // The widget a child window's peer goes into, or null for a top-level window.
    QWidget* ParentHost() const;
    // The window's font as Qt shows it.
    QFont ModelFont() const;

private:
    void RestackParent();
    void ShowSurface();
    void HideSurface();

    HWND window_;
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    QPointer<QWidget> widget_;
    QPointer<SurfaceView> surfaceView_;
    bool paintPending_ = false; // invalidated, and not yet painted through BeginPaint/EndPaint
    bool retired_ = false;
};

// Shows the window's border (its frame insets) around a control's view, as a sunken panel.
void ShowBorder(QFrame& frame, const user::Window& record);

// The peer for a window, by its class and whether it is a top-level window.
std::unique_ptr<Peer> MakePeer(DisplayState& display, HWND window);

} // namespace tarnwick::qt
