#include "platform/qt/display_state_p.h"

#include "platform/qt/accessible_p.h"
#include "platform/qt/peer_p.h"
#include "platform/user/queue.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tarnwick::qt {
namespace {

// The arguments of a QApplication that the driver makes for a program that gave none.
int defaultArgc = 1;
// A writable array, because QApplication takes char** and keeps referring to its arguments for as
// long as it lives.
char defaultProgramName[] = "tarnwick";
char* defaultArgv[] = {defaultProgramName, nullptr};

// Holds a peer whose window is gone until Qt deletes it, back in the event loop that was running
// when the window went.
class RetiredPeer : public QObject {
public:
    explicit RetiredPeer(std::unique_ptr<Peer> peer) : peer_(std::move(peer)) {}

private:
    std::unique_ptr<Peer> peer_;
};

} // namespace

DisplayState::DisplayState(int* argc, char** argv)
{
    // An application that is already running is used but not owned, so it outlives this object.
    // Otherwise one is made here first, since the style, the filters and the cursor calls need it.
    if (QCoreApplication::instance() == nullptr) {
        ownedApplication_ = argc != nullptr ? std::make_unique<QApplication>(*argc, argv)
                                            : std::make_unique<QApplication>(defaultArgc, defaultArgv);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fputs("tarnwick: the Qt display needs a QApplication, and another kind of application is running\n", stderr);
        std::abort();
    }
    // Windows close when the model destroys them, not when Qt would.
    QApplication::setQuitOnLastWindowClosed(false);
    clock_.start();
    style_ = std::make_unique<ControlStyle>();
    filter_ = std::make_unique<InputFilter>(*this);
    QCoreApplication::instance()->installEventFilter(filter_.get());
    InstallAccessibility();
    colorWatch_ = std::make_unique<DesktopColorWatch>(*this);
    QCoreApplication::instance()->installEventFilter(colorWatch_.get());
    // The window manager watch reads native events, so it is installed only on the X11 platform.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        windowManager_ = std::make_unique<WindowManagerWatch>(*this);
        QCoreApplication::instance()->installNativeEventFilter(windowManager_.get());
    }
}

DisplayState::~DisplayState()
{
    RemoveAccessibility();
    QCoreApplication::instance()->removeEventFilter(filter_.get());
    QCoreApplication::instance()->removeEventFilter(colorWatch_.get());
    if (windowManager_ != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(windowManager_.get());
    peers_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QObject>& holder : retired_)
        delete holder.data();
    if (waitCursor_)
        QGuiApplication::restoreOverrideCursor();
}

Peer* DisplayState::PeerOf(HWND window) const
{
    const auto found = peers_.find(window);
    return found != peers_.end() ? found->second.get() : nullptr;
}

// Recurses up through parents, or owners for windows without a parent, so that the outer peers
// exist before MakePeer runs for this one.
Peer* DisplayState::EnsurePeer(HWND window)
{
    if (Peer* peer = PeerOf(window))
        return peer;
    const user::Window* record = user::Find(window);
    if (record == nullptr)
        return nullptr;
    // A window made inside its parent's creation is reported before its parent.
    if (record->parent != nullptr)
        EnsurePeer(record->parent);
    else if (record->owner != nullptr)
        EnsurePeer(record->owner);
    std::unique_ptr<Peer> made = MakePeer(*this, window);
    if (made == nullptr)
        return nullptr;
    Peer* peer = made.get();
    // Stored before SyncAll, so that a lookup made during the first sync finds this peer instead
    // of making a second one.
    peers_[window] = std::move(made);
    peer->SyncAll();
    return peer;
}

Peer* DisplayState::PeerOfObject(const QObject* object) const
{
    // Widgets nested inside a peer's widget need no entry of their own: the nearest registered
    // ancestor answers for them.
    for (; object != nullptr; object = object->parent()) {
        const auto found = widgets_.find(object);
        if (found != widgets_.end())
            return found->second;
    }
    return nullptr;
}

void DisplayState::RegisterWidget(const QWidget* widget, Peer& peer)
{
    widgets_[widget] = &peer;
}

void DisplayState::UnregisterWidget(const QWidget* widget)
{
    widgets_.erase(widget);
}

void DisplayState::WindowChanged(HWND window, display::WindowChange change)
{
    using display::WindowChange;
    // Handled before EnsurePeer, which could otherwise make a peer for a window that is going
    // away.
    if (change == WindowChange::Destroyed) {
        RemovePeer(window);
        return;
    }
    // Asked before EnsurePeer makes the answer true. A peer made just now has been through
    // SyncAll, so a Created report has nothing to add.
    const bool known = PeerOf(window) != nullptr;
    Peer* peer = EnsurePeer(window);
    if (peer == nullptr || (change == WindowChange::Created && !known))
        return;
    if (change == WindowChange::Moved && batchDepth_ > 0) {
        batchMoves_.insert(window);
        return;
    }
    if (change == WindowChange::Focus) {
        // The peer that loses the focus is told before the new one is synced; a repeated report
        // for the same window tells nobody of a loss.
        const HWND previous = std::exchange(focus_, window);
        if (Peer* lost = previous != window ? PeerOf(previous) : nullptr)
            lost->FocusLost();
    }
    peer->Changed(change);
}

void DisplayState::RemovePeer(HWND window)
{
    if (focus_ == window)
        focus_ = nullptr;
    stale_.erase(window);
    batchMoves_.erase(window);
    const auto found = peers_.find(window);
    if (found == peers_.end())
        return;
    std::unique_ptr<Peer> peer = std::move(found->second);
    peers_.erase(found);
    // The model may destroy a window from inside a call Qt makes on its peer's widgets (a signal
    // the peer answers, a focus change still being delivered), so the peer goes later.
    peer->Retire();
    std::erase_if(retired_, [](const QPointer<QObject>& holder) { return holder.isNull(); });
    auto* holder = new RetiredPeer(std::move(peer));
    retired_.emplace_back(holder);
    holder->deleteLater();
}

void DisplayState::EndBatch()
{
    // Batches nest: with a depth of 2 the first call leaves 1 and returns, the second reaches 0
    // and applies the moves.
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return;
    ApplyBatch();
}

void DisplayState::ApplyBatch()
{
    // Taken into a local set, so that moves reported while these are applied cannot disturb the
    // loops below.
    const std::set<HWND> moves = std::move(batchMoves_);
    batchMoves_.clear();
    // Every move of the batch shows in one repaint of each window it touched.
    std::set<QWidget*> windows;
    for (HWND window : moves)
        if (Peer* peer = PeerOf(window); peer != nullptr && peer->Widget() != nullptr)
            windows.insert(peer->Widget()->window());
    for (QWidget* window : windows)
        window->setUpdatesEnabled(false);
    for (HWND window : moves)
        if (Peer* peer = PeerOf(window))
            peer->Changed(display::WindowChange::Moved);
    for (QWidget* window : windows)
        window->setUpdatesEnabled(true);
}

bool DisplayState::ModelHasWork()
{
    if (user::HasQueuedMessages() || user::TopLevelWindows().empty())
        return true;
    // Hidden windows are left out: one that stayed marked for painting would make this true each
    // time, and WaitForInput would never sleep.
    for (HWND window : user::AllWindows()) {
        const user::Window* record = user::Find(window);
        if (record != nullptr && record->needsPaint && IsWindowVisible(window))
            return true;
    }
    return false;
}

void DisplayState::WaitForInput(int timeout)
{
    // Runs before the test for work, because refreshing peers may itself give the model some.
    Refresh();
    SaveScreenshotFromEnvironment();
    if (ModelHasWork() || timeout == 0)
        return;
    // Qt handles events until something it handled gave the model work; it is asked each time
    // Qt is about to sleep, so nothing that arrived is left waiting.
    QEventLoop loop;
    const QMetaObject::Connection check = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&loop] {
            if (ModelHasWork())
                loop.quit();
        });
    QTimer timer;
    // A negative timeout starts no timer, so the loop then ends only when the model has work; zero
    // has already returned above.
    if (timeout > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout);
    }
    loop.exec();
    QObject::disconnect(check);
}

void DisplayState::PollInput()
{
    Refresh();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DisplayState::SetCursor(display::CursorKind cursor)
{
    const bool wait = cursor == display::CursorKind::Wait;
    // Qt stacks override cursors, so one is pushed or popped only on a change, which keeps the
    // calls in pairs.
    if (wait == waitCursor_)
        return;
    waitCursor_ = wait;
    if (wait)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();

    // The handler that asked for the cursor may run long before Qt handles events again, so
    // the cursor and whatever the model changed are shown now.
    modelBusy_ = true;
    Refresh();
    // repaint() draws at once, where update() would wait for the event loop.
    for (const auto& [window, peer] : peers_)
        if (QWidget* widget = peer->Widget(); widget != nullptr && widget->isWindow() && widget->isVisible())
            widget->repaint();
    // Input stays queued for a later round, so no key or click reaches the model in the middle of
    // its handler.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    modelBusy_ = false;
}

void DisplayState::RefreshLater(Peer& peer)
{
    // A set, so a peer that asks several times before the next round is refreshed once, and one
    // queued call serves all the peers waiting.
    stale_.insert(peer.Window());
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // filter_ is the call's context object: if it is destroyed first, Qt drops the call and the
    // captured pointer is not used.
    QMetaObject::invokeMethod(
        filter_.get(),
        [this] {
            // Cleared before Refresh, so that a request made during it queues another call.
            refreshQueued_ = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void DisplayState::Refresh()
{
    // A refresh may ask for another (a static's parent that invalidates it while answering),
    // which then waits for the next round.
    const std::set<HWND> stale = std::move(stale_);
    stale_.clear();
    for (HWND window : stale)
        if (Peer* peer = PeerOf(window))
            peer->Refresh();
}

void DisplayState::Reactivate(WId window)
{
    Peer* peer = PeerOf(GetActiveWindow());
    QWidget* frame = peer != nullptr ? peer->Widget() : nullptr;
    // The created test must come before winId(), which would otherwise make the native window just
    // by asking.
    if (frame == nullptr || !frame->isVisible() || !frame->testAttribute(Qt::WA_WState_Created) || frame->winId() != window)
        return;
    frame->activateWindow();
}

void DisplayState::RepaintAll()
{
    for (const auto& [window, peer] : peers_)
        InvalidateRect(window, nullptr, TRUE);
}

QImage DisplayState::RenderWindow(HWND window)
{
    Refresh();
    // A child's handle is taken to its top-level window, so the picture shows the whole window;
    // without a peer it is a null image.
    Peer* peer = PeerOf(GetAncestor(window, GA_ROOT));
    if (peer == nullptr || peer->Widget() == nullptr)
        return {};
    return peer->Widget()->grab().toImage();
}

void DisplayState::SaveScreenshotFromEnvironment()
{
    // Each wait writes the same path again, so the file shows the window that was active at the
    // latest successful save.
    const char* path = std::getenv("TARNWICK_SCREENSHOT");
    const HWND active = GetActiveWindow();
    if (path == nullptr || *path == '\0' || active == nullptr)
        return;
    const QImage image = RenderWindow(active);
    if (image.isNull() || !image.save(QString::fromLocal8Bit(path), "PNG"))
        std::fprintf(stderr, "tarnwick: could not save a screenshot to %s\n", path);
}

} // namespace tarnwick::qt
