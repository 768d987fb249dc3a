/*
 * Holds the behaviour that peers share: reading a window's record and copying it into a Qt widget.
 * MakePeer picks the peer type, Adopt attaches the widget, SyncAll copies everything once, and
 * Changed then sends each reported change to the matching step. Painting takes its own path:
 * Invalidated queues a refresh while the model still has to paint and shows the surface once it
 * has, and Refresh hides the surface if the model painted nothing. Retire ends the mirroring, and
 * the destructor deletes the widget later.
 */
#include "platform/qt/peer_p.h"

#include "platform/gdi/font.h"
#include "platform/qt/controls_p.h"
#include "platform/qt/display_state_p.h"
#include "platform/qt/image_p.h"
#include "platform/qt/list_p.h"
#include "platform/qt/top_level_p.h"
#include "platform/qt/tree_p.h"
#include "platform/user/listview.h"

#include <strings.h>

#include <utility>

namespace tarnwick::qt {

using display::WindowChange;

Peer::Peer(DisplayState& display, HWND window)
    : display_(display)
    , window_(window)
{
}

Peer::~Peer()
{
    // Nothing the widgets still say on their way out reaches the peer, which is half gone.
    context_.reset();
    // widget_ is a QPointer, so it is already null if a parent widget was deleted first and took
    // this one along; that keeps it from being deleted twice.
    if (widget_ == nullptr)
        return;
    display_.UnregisterWidget(widget_);
    // A peer is deleted only when Qt is back in its event loop, or with the display.
    delete widget_.data();
}

void Peer::Retire()
{
    // Set before anything else: from here on Record() returns null, so the sync steps that start
    // from it do nothing, and a second Retire returns here.
    if (std::exchange(retired_, true))
        return;
    paintPending_ = false;
    if (widget_ == nullptr)
        return;
    display_.UnregisterWidget(widget_);
    // Hiding a widget with Qt's focus moves that focus: it is the model's doing, not the person's.
    const DisplayState::MirrorScope mirror(display_);
    widget_->hide();
}

void Peer::Adopt(QWidget* widget)
{
    widget_ = widget;
    char className[64] = {};
    GetClassNameA(window_, className, sizeof className);
    widget->setObjectName(QString::fromLatin1(className) + QLatin1Char(' ') + QString::number(GetDlgCtrlID(window_)));
    display_.RegisterWidget(widget, *this);
}

// Null also when the parent has no peer yet, so a parent's peer has to exist before its child's
// widget is placed.
QWidget* Peer::ParentHost() const
{
    const user::Window* record = Record();
    if (record == nullptr || record->parent == nullptr)
        return nullptr;
    Peer* parent = display_.PeerOf(record->parent);
    return parent != nullptr ? parent->ChildHost() : nullptr;
}

QPoint Peer::ClientOffset() const
{
    const user::Window* record = Record();
    if (record == nullptr)
        return {};
    const RECT insets = user::FrameInsets(*record);
    return {insets.left, insets.top};
}

QFont Peer::ModelFont() const
{
    const user::Window* record = Record();
    return display_.Fonts().Font(gdi::SpecOf(record != nullptr ? record->font : nullptr));
}

// Visibility comes after style, text, size and content so that the widget first appears with all
// of them in place. Restacking follows, as it works on the parent's whole list of children.
void Peer::SyncAll()
{
    SyncStyle();
    SyncFont();
    SyncText();
    SyncEnabled();
    SyncGeometry();
    SyncContent();
    SyncVisibility();
    RestackParent();
}

void Peer::Changed(WindowChange change)
{
    switch (change) {
    case WindowChange::Created:
        SyncAll();
        return;
    case WindowChange::Destroyed:
        // The display removes the peer itself.
        return;
    case WindowChange::Moved:
        SyncGeometry();
        RestackParent();
        return;
    case WindowChange::Shown: SyncVisibility(); return;
    case WindowChange::Text: SyncText(); return;
    case WindowChange::Font: SyncFont(); return;
    case WindowChange::Style: SyncStyle(); return;
    case WindowChange::Focus: SyncFocus(); return;
    case WindowChange::Enabled: SyncEnabled(); return;
    case WindowChange::Activated: SyncActivation(); return;
    case WindowChange::Invalidated: Invalidated(); return;
    case WindowChange::Content: SyncContent(); return;
    }
}

// A child's rectangle is relative to its parent's client area, so the parent's client offset is
// added. With that area starting at 2,2, a rectangle from 10,20 to 110,45 is placed at 12,22 with
// size 100 by 25.
void Peer::SyncGeometry()
{
    const user::Window* record = Record();
    if (record == nullptr || widget_ == nullptr)
        return;
    QPoint offset;
    if (record->parent != nullptr)
        if (Peer* parent = display_.PeerOf(record->parent))
            offset = parent->ClientOffset();
    const QRect rect(record->rect.left + offset.x(), record->rect.top + offset.y(), record->rect.right - record->rect.left,
                     record->rect.bottom - record->rect.top);
    const DisplayState::MirrorScope mirror(display_);
    if (widget_->geometry() != rect)
        widget_->setGeometry(rect);
    if (surfaceView_ != nullptr) {
        const SIZE client = user::ClientSize(*record);
        surfaceView_->setGeometry(QRect(ClientOffset(), QSize(client.cx, client.cy)));
    }
}

void Peer::SyncVisibility()
{
    const user::Window* record = Record();
    if (record == nullptr || widget_ == nullptr)
        return;
    const DisplayState::MirrorScope mirror(display_);
    widget_->setVisible((record->style & WS_VISIBLE) != 0);
}

void Peer::SyncEnabled()
{
    const user::Window* record = Record();
    if (record == nullptr || widget_ == nullptr)
        return;
    widget_->setEnabled((record->style & WS_DISABLED) == 0);
}

// Activation is asked for only when the top widget is shown and not yet active; the scope marks
// the resulting focus change as the model's.
void Peer::SyncFocus()
{
    QWidget* target = FocusWidget();
    if (target == nullptr)
        return;
    const DisplayState::MirrorScope mirror(display_);
    QWidget* top = target->window();
    if (top->isVisible() && !top->isActiveWindow())
        top->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

void Peer::Restack()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    // Children are kept top first; raising them from the bottom up leaves the first on top.
    for (auto child = record->children.rbegin(); child != record->children.rend(); ++child)
        if (Peer* peer = display_.PeerOf(*child); peer != nullptr && peer->Widget() != nullptr)
            peer->Widget()->raise();
}

// raise() can only put a widget on top, so one child cannot be slotted in between others; the
// parent replays its whole order instead.
void Peer::RestackParent()
{
    if (const user::Window* record = Record(); record != nullptr && record->parent != nullptr)
        if (Peer* parent = display_.PeerOf(record->parent))
            parent->Restack();
}

void Peer::Refresh()
{
    // A window that was asked to paint and has not painted through BeginPaint and EndPaint
    // leaves its painting to its peer.
    const user::Window* record = Record();
    if (!paintPending_ || record == nullptr)
        return;
    // A refresh may come while the model is still to paint (a busy program peeking at its
    // queue): the window is looked at again after the next one.
    if (record->needsPaint) {
        // An invisible window is not queued again, or it would be refreshed over and over while it
        // stays unpainted. paintPending_ stays set for a later Refresh.
        if (IsWindowVisible(Window()))
            display_.RefreshLater(*this);
        return;
    }
    paintPending_ = false;
    HideSurface();
}

// Serves two reports: needsPaint set means painting is still due and starts the wait in Refresh;
// needsPaint clear means it is done.
void Peer::Invalidated()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    if (record->needsPaint) {
        paintPending_ = true;
        display_.RefreshLater(*this);
        return;
    }
    // Painted: EndPaint reports the window again once its surface holds the new picture.
    paintPending_ = false;
    if (record->surface != nullptr)
        ShowSurface();
}

// The record's surface must not be null here, which Invalidated checks. The view is made on first
// use and owned by widget_; HideSurface keeps it for the next picture.
void Peer::ShowSurface()
{
    const user::Window* record = Record();
    if (record == nullptr || widget_ == nullptr)
        return;
    if (surfaceView_ == nullptr)
        surfaceView_ = new SurfaceView(widget_);
    const SIZE client = user::ClientSize(*record);
    surfaceView_->setGeometry(QRect(ClientOffset(), QSize(client.cx, client.cy)));
    surfaceView_->SetImage(ImageOf(*record->surface));
    surfaceView_->show();
    // A top-level window's own picture lies under its controls; a control's covers it.
    if (record->parent == nullptr)
        surfaceView_->lower();
    else
        surfaceView_->raise();
}

void Peer::HideSurface()
{
    if (surfaceView_ != nullptr)
        surfaceView_->hide();
}

Peer::MouseRoute Peer::RouteOf(const QWidget*, const QSinglePointEvent&) const
{
    return MouseRoute::Model;
}

// The target must be widget_ or lie inside it, as mapTo requires. Position 5,3 on a part at 2,20
// maps to 7,23, and with a client offset of 2,2 becomes 5,21. Points on the left or top border
// come out negative.
POINT Peer::ClientPoint(const QWidget* target, QPoint position) const
{
    QPoint point = position;
    if (target != widget_ && widget_ != nullptr)
        point = target->mapTo(widget_, position);
    point -= ClientOffset();
    return {point.x(), point.y()};
}

void ShowBorder(QFrame& frame, const user::Window& record)
{
    const int border = user::FrameInsets(record).left;
    frame.setFrameStyle(border > 0 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    frame.setLineWidth(border);
}

std::unique_ptr<Peer> MakePeer(DisplayState& display, HWND window)
{
    const user::Window* record = user::Find(window);
    if (record == nullptr)
        return nullptr;
    // Tested before the class, so a Button without a parent still gets a TopLevelPeer.
    if (record->parent == nullptr)
        return std::make_unique<TopLevelPeer>(display, window);
    const char* name = record->windowClass->name.c_str();
    const auto is = [name](const char* other) { return strcasecmp(name, other) == 0; };
    if (is("Static"))
        return std::make_unique<StaticPeer>(display, window);
    if (is("Edit"))
        return std::make_unique<EditPeer>(display, window);
    if (is("Button")) {
        // The button type is a number inside the style bits, so it is masked out and compared. It
        // decides the peer's type only here: a later Style change goes to SyncStyle.
        if ((record->style & BS_TYPEMASK) == BS_GROUPBOX)
            return std::make_unique<GroupBoxPeer>(display, window);
        return std::make_unique<ButtonPeer>(display, window);
    }
    if (is(WC_COMBOBOXA))
        return std::make_unique<ComboPeer>(display, window);
    if (is(WC_LISTVIEWA))
        return std::make_unique<ListPeer>(display, window);
    if (is(WC_TREEVIEWA))
        return std::make_unique<TreePeer>(display, window);
    return std::make_unique<PlainPeer>(display, window);
}

} // namespace tarnwick::qt
