#pragma once

// The Qt side of the driver: the peers that mirror the model's windows, the deferred work, the
// event loop the model waits in, and the filter that turns a person's input into model input.

#include "platform/display/driver.h"
#include "platform/qt/control_style_p.h"
#include "platform/qt/desktop_colors_p.h"
#include "platform/qt/fonts_p.h"
#include "platform/qt/input_filter_p.h"
#include "platform/qt/window_manager_p.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace tarnwick::qt {

class Peer;

class DisplayState {
public:
    DisplayState(int* argc, char** argv);
    ~DisplayState();
    DisplayState(const DisplayState&) = delete;
    DisplayState& operator=(const DisplayState&) = delete;

    // What the model reports.
    void WindowChanged(HWND window, display::WindowChange change);
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    // Handles Qt's events until the person gave the model something to do, or `timeout`
    // milliseconds have passed (-1: no limit).
    void WaitForInput(int timeout);
    // Runs from the start of the display: the model's timers run on it.
    const QElapsedTimer& Clock() const { return clock_; }
    // Shows what the model changed and hands it what the person did, without waiting.
    void PollInput();
    void SetCursor(display::CursorKind cursor);

    // Deferred work: peers whose content is expensive to mirror, or that ask the model a
    // question, catch up here; so do top-level windows the person moved while the model was
    // busy. Runs when Qt next handles its events, and whenever the model waits.
    void Refresh();
    void RefreshLater(Peer& peer);

    // Whether the model is running its own code with Qt's events being handled underneath (while
    // the wait cursor is put up), so that nothing calls back into it.
    bool ModelBusy() const { return modelBusy_; }

    // Changes made to widgets to mirror the model set this, so that the widgets' own signals
    // are not taken for the person's doing.
    bool Mirroring() const { return mirroring_ > 0; }
    class MirrorScope {
    public:
        explicit MirrorScope(DisplayState& display) : display_(display) { ++display_.mirroring_; }
        ~MirrorScope() { --display_.mirroring_; }
        MirrorScope(const MirrorScope&) = delete;
        MirrorScope& operator=(const MirrorScope&) = delete;

    private:
        DisplayState& display_;
    };

    Peer* PeerOf(HWND window) const;
    // Makes the peer of a live window (and of its parent and owner first) if it has none yet.
    Peer* EnsurePeer(HWND window);
    // The peer whose widgets hold `object`, or null for a widget that is not the driver's.
    Peer* PeerOfObject(const QObject* object) const;
    void RegisterWidget(const QWidget* widget, Peer& peer);
    void UnregisterWidget(const QWidget* widget);

    FontCache& Fonts() { return fonts_; }
    QStyle& Style() { return *style_; }

    // A window manager took over the native window `window`: if it shows the model's active
    // window, that window asks for the activation again.
    void Reactivate(WId window);

    // Every window paints again, as after a change of the system colours.
    void RepaintAll();

    // The client area of a top-level window with its controls, as the person sees it.
    QImage RenderWindow(HWND window);

    // The clipboard data the model last offered, null once the desktop no longer holds it.
    QPointer<QMimeData>& OfferedClipboard() { return offeredClipboard_; }

    // Whether the person has given the model something to do: a message is queued or a window
    // must be painted; also true once no top-level window is left, so that a loop can end.
    static bool ModelHasWork();

private:
    void RemovePeer(HWND window);
    void ApplyBatch();
    void SaveScreenshotFromEnvironment();

    std::unique_ptr<QApplication> ownedApplication_;
    std::unordered_map<HWND, std::unique_ptr<Peer>> peers_;
    std::vector<QPointer<QObject>> retired_; // holders of retired peers that Qt is yet to delete
    std::unordered_map<const QObject*, Peer*> widgets_;
    std::set<HWND> stale_;      // peers waiting for Refresh
    std::set<HWND> batchMoves_; // windows moved inside the open batch
    HWND focus_ = nullptr;      // the window the model last gave the focus
    int batchDepth_ = 0;
    int mirroring_ = 0;
    bool modelBusy_ = false;
    bool refreshQueued_ = false;
    bool waitCursor_ = false;
    QElapsedTimer clock_;
    FontCache fonts_;
    std::unique_ptr<ControlStyle> style_;
    std::unique_ptr<InputFilter> filter_;
    std::unique_ptr<DesktopColorWatch> colorWatch_;
    std::unique_ptr<WindowManagerWatch> windowManager_;
    QPointer<QMimeData> offeredClipboard_;
};

} // namespace tarnwick::qt
