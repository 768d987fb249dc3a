#include "platform/qt/item_view_p.h"

#include "platform/qt/display_state_p.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace tarnwick::qt {

ItemViewPeer::ItemViewPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , frame_(new QFrame(ParentHost()))
{
}

void ItemViewPeer::ShowRows(QAbstractItemView* view, QAbstractItemModel* model, QAbstractItemDelegate* delegate)
{
    rows_ = view;
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);

    model->setParent(view);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAutoScroll(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Qt never moves the focus itself (the model does), but a reader asks whether it could.
    view->setFocusPolicy(Qt::TabFocus);
    QObject::connect(view->verticalScrollBar(), &QAbstractSlider::actionTriggered, Context(), [this] { ReportScroll(); });
    Adopt(frame_);
}

void ItemViewPeer::SyncFont()
{
    rows_->setFont(ModelFont());
    display_.RefreshLater(*this);
}

void ItemViewPeer::SyncStyle()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    ShowBorder(*frame_, *record);
    SyncViewStyle(*record);
    display_.RefreshLater(*this);
}

void ItemViewPeer::SyncContent()
{
    // Rows come and go by the thousand while a list fills, and one by one as a tree's folder
    // opens: they are shown once that is done.
    display_.RefreshLater(*this);
}

void ItemViewPeer::Refresh()
{
    Peer::Refresh();
    if (Record() != nullptr)
        Reload();
}

Peer::MouseRoute ItemViewPeer::RouteOf(const QWidget* target, const QSinglePointEvent&) const
{
    if (target == frame_ || target == rows_ || target == rows_->viewport())
        return MouseRoute::Model;
    return MouseRoute::Qt;
}

} // namespace tarnwick::qt
