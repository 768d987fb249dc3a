#pragma once

// The peer of the tree: a Qt model over the tree's visible rows (no Qt object per item) shown in
// a list view whose rows have the tree's height and whose delegate draws each row where the tree
// itself puts its expander and label, so that a point means the same item on both sides. The
// tree decides everything; the view only shows it and hands the scroll bar's moves back.

#include "platform/qt/peer_p.h"
#include "platform/user/treeview.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace tarnwick::qt {

class TreeModel : public QAbstractListModel {
public:
    // What the delegate reads of a row besides its text.
    enum Role { DepthRole = Qt::UserRole, ButtonRole, ExpandedRole, SelectedRole };

    explicit TreeModel(HWND tree);

    // Takes the tree's rows again: a reset when their number changed, else a change of each.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    HWND tree_;
    std::vector<user::TreeRow> rows_; // what Qt was last told
    HTREEITEM selection_ = nullptr;
    int rowHeight_ = 0;               // pixels
};

// The tree's rows; a class of its own so that a screen reader is told they are a tree.
class TreeRowsView : public QListView {
public:
    using QListView::QListView;

    // Called once a reader has heard that the tree has the focus, when it may hear of the row.
    std::function<void()> focusHeard;
    // Between the focus-in and focus-out events: the tree may have the focus before its window
    // is active, and a reader hears of it only then.
    bool FocusIn() const { return focusIn_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool focusIn_ = false;
};

class TreeDelegate : public QStyledItemDelegate {
public:
    TreeDelegate(HWND tree, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HWND tree_;
};

class TreePeer : public Peer {
public:
    TreePeer(DisplayState& display, HWND window);

    QWidget* FocusWidget() const override { return view_; }
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent() override;
    void SyncFocus() override;
    void FocusLost() override;
    void Refresh() override;
    MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const override;

    TreeRowsView& View() const { return *view_; }

private:
    // The person moved the scroll bar or turned the wheel: the tree scrolls to where it went.
    void ReportScroll();

    // Tells a screen reader which row has the focus, when it moved.
    void ReportFocusRow();

    QFrame* frame_;
    TreeRowsView* view_;
    TreeModel* model_;
    int focusRow_ = -1; // the selected row a reader was last told of
};

} // namespace tarnwick::qt
