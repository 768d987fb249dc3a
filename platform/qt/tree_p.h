#pragma once

// The peer of the tree: a Qt model over the tree's visible rows (no Qt object per item) shown in
// a list view whose rows have the tree's height and whose delegate draws each row where the tree
// itself puts its expander and label, so that a point means the same item on both sides. The
// tree decides everything; the view only shows it and hands the scroll bar's moves back.

#include "platform/qt/item_view_p.h"
#include "platform/user/treeview.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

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
class TreeRowsView : public FocusRowView<QListView> {
public:
    using FocusRowView::FocusRowView;
};

class TreeDelegate : public QStyledItemDelegate {
public:
    TreeDelegate(HWND tree, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HWND tree_;
};

class TreePeer : public ItemViewPeer {
public:
    TreePeer(DisplayState& display, HWND window);

    void SyncFocus() override;
    void FocusLost() override;

    TreeRowsView& View() const { return *view_; }

protected:
    void Reload() override;
    // The person moved the scroll bar or turned the wheel: the tree scrolls to where it went.
    void ReportScroll() override;

private:
    TreeRowsView* view_;
    TreeModel* model_;
};

} // namespace tarnwick::qt
