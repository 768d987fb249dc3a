#pragma once

// What the peers of the list and the tree share: the window's border around a Qt view of the
// model's rows, fed by a Qt model that keeps no object per row; and what a screen reader hears of
// the row with the focus.

#include "platform/qt/accessible_p.h"
#include "platform/qt/peer_p.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFrame>
#include <QTimer>

namespace tarnwick::qt {

// A view that tells a screen reader which of its rows has the focus (its accessible interface's
// focus child): once the reader has heard that the view has the focus, which Qt tells it once the
// focus-in event is handled, and then each time the focus moves to another row.
template <class View>
class FocusRowView : public View {
public:
    using View::View;

    // Tells a reader of the row with the focus, unless it has heard of it already. Nothing while
    // the view is between a focus-out and a focus-in event: it may have the model's focus before
    // its window is active, and a reader hears of it only then.
    void ReportFocusRow()
    {
        if (!QAccessible::isActive() || !focusIn_)
            return;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
        QAccessibleInterface* row = view != nullptr ? view->focusChild() : nullptr;
        const int index = row != nullptr ? view->indexOfChild(row) : -1;
        if (index == reportedRow_)
            return;
        reportedRow_ = index;
        ReportAccessibleFocus(row);
    }

protected:
    // The rows were replaced: the row with the focus is news to a reader even in the same place.
    void ForgetReportedRow() { reportedRow_ = -1; }

    void focusInEvent(QFocusEvent* event) override
    {
        View::focusInEvent(event);
        focusIn_ = true;
        QTimer::singleShot(0, this, [this] {
            ForgetReportedRow();
            ReportFocusRow();
        });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        View::focusOutEvent(event);
        focusIn_ = false;
    }

private:
    int reportedRow_ = -1; // the accessible child a reader was last told has the focus
    bool focusIn_ = false; // between the focus-in and focus-out events
};

// The peer of a view of rows. The control decides everything; the view shows it at the next
// refresh and hands the person's scrolling back.
class ItemViewPeer : public Peer {
public:
    QWidget* FocusWidget() const override { return rows_; }
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent() override;
    void Refresh() override;
    // The rows are the control's; the scroll bars are Qt's, which tell the control.
    MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const override;

protected:
    ItemViewPeer(DisplayState& display, HWND window);

    // What the peer's view goes into: the window's border.
    QFrame* Frame() const { return frame_; }
    // Shows `view` over `model` in the frame, with what both views set alike; the view owns the
    // model. Called once, from the constructor of the peer that made the view.
    void ShowRows(QAbstractItemView* view, QAbstractItemModel* model, QAbstractItemDelegate* delegate);

    // The window's styles beyond its border.
    virtual void SyncViewStyle(const user::Window&) {}
    // Takes the control's rows, selection and scrolling again.
    virtual void Reload() = 0;
    // The person moved the vertical scroll bar or turned the wheel: the control scrolls.
    virtual void ReportScroll() = 0;

private:
    QFrame* frame_;
    QAbstractItemView* rows_ = nullptr;
};

} // namespace tarnwick::qt
