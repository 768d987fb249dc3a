#pragma once

// The peer of the report-view list: a Qt model over the list's own rows (no Qt object per row)
// shown in a view that keeps nothing per row either, whose header band and rows have the
// model's heights, so that a point means the same row and column on both sides. The label
// editor is the model's own Edit child, whose peer stands over the row like any child window's.

#include "platform/qt/item_view_p.h"
#include "platform/user/listview.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPalette>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

namespace tarnwick::qt {

class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(HWND list);

    // Takes the list's rows and columns again: a reset when their number changed, else a
    // change of the cells of the rows shown.
    void Reload(int firstShown, int lastShown);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    HWND list_;
    // What Qt was last told; the list may have changed since, until the next Reload.
    int rows_ = 0;
    std::vector<user::ListColumn> columns_;
};

// A header band of the model's height.
class HeaderView : public QHeaderView {
public:
    explicit HeaderView(QWidget* parent);
    void SetBandHeight(int height);
    // Whether a point of the viewport is on a divider, where a drag resizes a column.
    bool OnDivider(QPoint point) const;
    QSize sizeHint() const override;

private:
    int height_ = 0;
};

// The rows under their header band, all as high as the list's rows. It keeps nothing per row
// and lays nothing out per row, so a reset or a scroll costs what the visible rows cost: the top
// row is the vertical scroll bar's value, a row's place is arithmetic.
class RowsView : public FocusRowView<QAbstractItemView> {
public:
    explicit RowsView(QWidget* parent);

    HeaderView* header() const { return header_; }
    void SetRowHeight(int height); // pixels
    // The scroll bars are the list's to choose. Left to follow the view's own ranges, each would
    // change the room the other's range was reckoned in, and they could take turns without end.
    void SetScrollBars(bool vertical, bool horizontal);
    // Sets the scroll bars' ranges and the header's place now, so that values set next stick.
    void LayOutNow();

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The caption a reader names the rows by, as a label names its buddy: the static or group
    // box just before the list; null when there is none.
    QWidget* Label() const { return label_.data(); }
    void SetLabel(QWidget* label) { label_ = label; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void reset() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int TopRow() const;
    int RowCount() const;
    // Rows wholly inside the viewport.
    int RowsPerPage() const;
    // A row's band across every column, in viewport coordinates.
    QRect RowRect(int row) const;

    HeaderView* header_;
    int rowHeight_ = 0;     // pixels
    QPointer<QWidget> label_;
};

// Draws a cell as the list control does: in a list without the focus, the selected rows show
// each text in its own colour, a colour the list's owner chose included.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(HWND list, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    HWND list_;
};

class ListPeer : public ItemViewPeer {
public:
    ListPeer(DisplayState& display, HWND window);

    MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const override;

    RowsView& View() const { return *view_; }
    ListModel& Model() const { return *model_; }

protected:
    void SyncViewStyle(const user::Window& record) override;
    void Reload() override;
    // The person scrolled with the scroll bars or the wheel: the list scrolls by as much.
    void ReportScroll() override;

private:
    void ReloadSelection();
    // Finds the caption before the list, which names it to a reader.
    void SyncLabel();
    // The selection in the highlight colour while the list has the focus; otherwise in the face
    // colour with LVS_SHOWSELALWAYS, or not shown at all.
    void SyncSelectionColors();
    // The person dragged a column divider, or double-clicked one: the list sets the width.
    void ReportColumnWidth(int column, int width);

    RowsView* view_;
    HeaderView* header_;
    ListModel* model_;
    QPalette focusedPalette_;
};

} // namespace tarnwick::qt
