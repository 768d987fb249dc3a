#pragma once

// The peer of a top-level window: a real window with the model's title, icons, frame and
// buttons, whose content area is the model's client area. What the window system does to it
// (resizing, moving, minimising, closing) goes to the model as the matching window calls.

#include "platform/qt/peer_p.h"

namespace tarnwick::qt {

class TopLevelPeer;

class FrameWidget : public QWidget {
public:
    FrameWidget(TopLevelPeer& peer, QWidget* owner, Qt::WindowFlags flags);
    // The peer is going; events that still arrive concern nobody.
    void Detach() { peer_ = nullptr; }
    // The model's window the frame shows.
    HWND Window() const { return window_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The model moves the focus; Qt would move it on when a control with it goes or hides.
    bool focusNextPrevChild(bool) override { return true; }

private:
    TopLevelPeer* peer_;
    HWND window_;
};

class TopLevelPeer : public Peer {
public:
    TopLevelPeer(DisplayState& display, HWND window);
    ~TopLevelPeer() override;

    QPoint ClientOffset() const override { return {}; }
    void SyncGeometry() override;
    void SyncVisibility() override;
    void SyncText() override;
    void SyncStyle() override;
    void SyncEnabled() override;
    void SyncActivation() override;
    void Refresh() override;

    // The window system changed the window's size, place or state: the model follows.
    void ReportFrame();
    void ReportClose();

private:
    Qt::WindowFlags FlagsOf(const user::Window& record) const;

    bool frameStale_ = false; // changed while the model was busy; reported at the next refresh
    int menuHot_ = -1;        // for an open menu, the item a screen reader was last told of

protected:
    void Invalidated() override;
};

} // namespace tarnwick::qt
