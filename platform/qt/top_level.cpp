#include "platform/qt/top_level_p.h"

#include "platform/qt/accessible_p.h"
#include "platform/qt/display_state_p.h"
#include "platform/qt/image_p.h"
#include "platform/qt/text_p.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"

#include <QCloseEvent>

#include <algorithm>
#include <string_view>

namespace tarnwick::qt {
namespace {

bool IsMenuWindow(HWND window)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return std::string_view(className) == kMenuClassName;
}

} // namespace

FrameWidget::FrameWidget(TopLevelPeer& peer, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags)
    , peer_(&peer)
    , window_(peer.Window())
{
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // The model decides whether the window goes, as the close box only asks it to.
    event->ignore();
    if (peer_ != nullptr)
        peer_->ReportClose();
}

void FrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (peer_ != nullptr)
        peer_->ReportFrame();
}

void FrameWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (peer_ != nullptr)
        peer_->ReportFrame();
}

void FrameWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && peer_ != nullptr)
        peer_->ReportFrame();
}

TopLevelPeer::TopLevelPeer(DisplayState& display, HWND window)
    : Peer(display, window)
{
    const user::Window& record = *Record();
    Peer* owner = record.owner != nullptr ? display.PeerOf(record.owner) : nullptr;
    auto* frame = new FrameWidget(*this, owner != nullptr ? owner->Widget() : nullptr, FlagsOf(record));
    // An owned window made while its owner takes no input is the owner's modal window: Qt then
    // keeps it above the owner and the person out of the owner, as the model does.
    if (owner != nullptr && (user::Find(record.owner)->style & WS_DISABLED) != 0)
        frame->setWindowModality(Qt::WindowModal);
    Adopt(frame);
}

TopLevelPeer::~TopLevelPeer()
{
    if (auto* frame = static_cast<FrameWidget*>(Widget()))
        frame->Detach();
}

void TopLevelPeer::Invalidated()
{
    Peer::Invalidated();
    // A menu shows the highlighted item by painting it: a reader hears of it as the focus.
    user::MenuView menu;
    if (!user::GetMenuView(Window(), menu) || menu.hot == menuHot_)
        return;
    menuHot_ = menu.hot;
    if (menu.hot >= 0 && QAccessible::isActive())
        if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Widget()))
            ReportAccessibleFocus(window->child(menu.hot));
}

Qt::WindowFlags TopLevelPeer::FlagsOf(const user::Window& record) const
{
    const DWORD style = record.style;
    // A menu takes the keys and the mouse while it is open, and goes when a click lands elsewhere.
    if (IsMenuWindow(Window()))
        return Qt::Popup | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = (record.owner != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
        if ((style & WS_SYSMENU) != 0) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if ((style & WS_MINIMIZEBOX) != 0)
                flags |= Qt::WindowMinimizeButtonHint;
            if ((style & WS_MAXIMIZEBOX) != 0)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    } else if ((style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) == 0) {
        flags |= Qt::FramelessWindowHint;
    }
    return flags;
}

void TopLevelPeer::SyncGeometry()
{
    // Asked first: the answer comes from the window's own procedure.
    const SIZE least = user::MinTrackSize(Window());
    const user::Window* record = Record();
    QWidget* frame = Widget();
    if (record == nullptr || frame == nullptr)
        return;
    // A minimised or maximised window is where the window system puts it.
    if ((record->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0
        || (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != 0)
        return;
    const POINT origin = user::ClientOrigin(*record);
    const SIZE client = user::ClientSize(*record);
    const QRect rect(origin.x, origin.y, client.cx, client.cy);
    const DisplayState::MirrorScope mirror(display_);
    if ((record->style & WS_THICKFRAME) != 0) {
        // The window system keeps a person from making the window smaller than the model allows.
        const RECT insets = user::FrameInsets(*record);
        frame->setMinimumSize(std::max(0, int(least.cx - insets.left - insets.right)),
                              std::max(0, int(least.cy - insets.top - insets.bottom)));
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        frame->setFixedSize(rect.size());
    }
    if (frame->geometry() != rect)
        frame->setGeometry(rect);
}

void TopLevelPeer::SyncVisibility()
{
    const user::Window* record = Record();
    QWidget* frame = Widget();
    if (record == nullptr || frame == nullptr)
        return;
    const DisplayState::MirrorScope mirror(display_);
    if ((record->style & WS_VISIBLE) == 0) {
        frame->hide();
        return;
    }
    Qt::WindowStates wanted = Qt::WindowNoState;
    if ((record->style & WS_MINIMIZE) != 0)
        wanted = Qt::WindowMinimized;
    else if ((record->style & WS_MAXIMIZE) != 0)
        wanted = Qt::WindowMaximized;
    const Qt::WindowStates shown = frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
    if (!frame->isVisible()) {
        SyncGeometry();
        frame->setWindowState(wanted);
        frame->show();
    } else if (shown != wanted) {
        frame->setWindowState(wanted);
        SyncGeometry();
    }
}

void TopLevelPeer::SyncText()
{
    const user::Window* record = Record();
    if (record != nullptr && Widget() != nullptr)
        Widget()->setWindowTitle(ToQt(record->text));
}

void TopLevelPeer::SyncStyle()
{
    const user::Window* record = Record();
    QWidget* frame = Widget();
    if (record == nullptr || frame == nullptr)
        return;
    const Qt::WindowFlags flags = FlagsOf(*record);
    if (frame->windowFlags() != flags) {
        const DisplayState::MirrorScope mirror(display_);
        // Qt hides a window whose flags change.
        const bool visible = frame->isVisible();
        frame->setWindowFlags(flags);
        if (visible)
            frame->show();
    }
    frame->setWindowIcon(IconOf(record->bigIcon, record->smallIcon));
}

void TopLevelPeer::SyncEnabled()
{
    // A disabled top-level window looks the same; the model and the modality of the window
    // that disabled it keep the person out.
}

void TopLevelPeer::SyncActivation()
{
    QWidget* frame = Widget();
    if (frame == nullptr || !frame->isVisible())
        return;
    if (frame->isActiveWindow())
        return;
    const DisplayState::MirrorScope mirror(display_);
    frame->raise();
    frame->activateWindow();
}

void TopLevelPeer::Refresh()
{
    Peer::Refresh();
    if (frameStale_) {
        frameStale_ = false;
        ReportFrame();
    }
}

void TopLevelPeer::ReportFrame()
{
    QWidget* frame = Widget();
    const user::Window* record = Record();
    if (display_.Mirroring() || frame == nullptr || record == nullptr || !frame->isVisible())
        return;
    if (display_.ModelBusy()) {
        frameStale_ = true;
        display_.RefreshLater(*this);
        return;
    }
    const HWND window = Window();
    const Qt::WindowStates state = frame->windowState();
    const bool minimised = (state & Qt::WindowMinimized) != 0;
    const bool maximised = (state & Qt::WindowMaximized) != 0;
    if (minimised != (IsIconic(window) != FALSE))
        ShowWindow(window, minimised ? SW_MINIMIZE : (maximised ? SW_SHOWMAXIMIZED : SW_RESTORE));
    else if (!minimised && maximised != (IsZoomed(window) != FALSE))
        ShowWindow(window, maximised ? SW_SHOWMAXIMIZED : SW_RESTORE);

    record = Record();
    if (minimised || record == nullptr)
        return;
    // The content area is the client area: the model's frame is around it.
    const QRect shown = frame->geometry();
    const POINT origin = user::ClientOrigin(*record);
    const SIZE client = user::ClientSize(*record);
    const bool moved = shown.x() != origin.x || shown.y() != origin.y;
    const bool sized = shown.width() != client.cx || shown.height() != client.cy;
    if (!moved && !sized)
        return;
    const RECT insets = user::FrameInsets(*record);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!moved)
        flags |= SWP_NOMOVE;
    if (!sized)
        flags |= SWP_NOSIZE;
    SetWindowPos(window, nullptr, shown.x() - insets.left, shown.y() - insets.top,
                 shown.width() + insets.left + insets.right, shown.height() + insets.top + insets.bottom, flags);
}

void TopLevelPeer::ReportClose()
{
    input::Close(Window());
}

} // namespace tarnwick::qt
