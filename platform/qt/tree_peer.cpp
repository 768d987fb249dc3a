/*
 * Copies a tree's visible rows into a Qt list and paints them by the tree's own metrics. Reload
 * takes rows, selection and top row out of the tree; painting then reads row data from the model,
 * but indent, style and focus straight from the tree. ReportScroll sends a scroll back as a
 * message and then takes over the tree's answer. Both hold a mirror scope while they move the
 * scroll bar, so that ReportScroll ignores those moves.
 */
#include "platform/qt/tree_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/text_p.h"

#include <QPainter>
#include <QScrollBar>

namespace tarnwick::qt {
namespace {

// The expander's box, as Windows draws it: a small square with a plus or a minus.
void DrawExpander(QPainter& painter, const QRect& cell, bool expanded, const QPalette& palette)
{
    const int side = 9;
    // A one pixel outline reaches a pixel past the rectangle's right and bottom, so a rectangle of
    // 8 draws a box of 9: around a centre at 20 it covers 16 to 24.
    const QRect box(cell.center().x() - side / 2, cell.center().y() - side / 2, side - 1, side - 1);
    painter.setPen(palette.color(QPalette::Mid));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(box);
    painter.setPen(palette.color(QPalette::Text));
    const QPoint middle = box.center();
    painter.drawLine(box.left() + 2, middle.y(), box.right() - 2, middle.y());
    if (!expanded)
        painter.drawLine(middle.x(), box.top() + 2, middle.x(), box.bottom() - 2);
}

} // namespace

TreeModel::TreeModel(HWND tree)
    : tree_(tree)
{
}

void TreeModel::Reload()
{
    std::vector<user::TreeRow> rows = user::GetTreeRows(tree_);
    const int rowHeight = user::GetTreeMetrics(tree_).rowHeight;
    selection_ = user::GetTreeSelection(tree_);
    // A new row height needs a reset even with the same number of rows, because the view lays out
    // from the size hint, which is this height.
    if (rows.size() != rows_.size() || rowHeight != rowHeight_) {
        beginResetModel();
        rows_ = std::move(rows);
        rowHeight_ = rowHeight;
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    if (!rows_.empty())
        dataChanged(index(0), index(int(rows_.size()) - 1));
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const user::TreeRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return ToQt(row.text);
    case Qt::SizeHintRole: return QSize(1, rowHeight_);
    case DepthRole: return row.depth;
    case ButtonRole: return row.hasButton;
    case ExpandedRole: return row.expanded;
    case SelectedRole: return row.item == selection_;
    default: return {};
    }
}

TreeDelegate::TreeDelegate(HWND tree, QObject* parent)
    : QStyledItemDelegate(parent)
    , tree_(tree)
{
}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const user::TreeMetrics metrics = user::GetTreeMetrics(tree_);
    const auto style = DWORD(GetWindowLongPtrA(tree_, GWL_STYLE));
    // With lines at the root, top rows move in one level to make room for their expander. At an
    // indent of 19, depth 1 then gives level 2: from the row's left edge the label starts at 38
    // and the expander's cell spans 19 to 37.
    const int level = index.data(TreeModel::DepthRole).toInt() + ((style & TVS_LINESATROOT) != 0 ? 1 : 0);
    const int left = option.rect.left() + level * metrics.indent;
    const QPalette& palette = option.palette;
    painter->save();
    if ((style & TVS_HASBUTTONS) != 0 && level > 0 && index.data(TreeModel::ButtonRole).toBool())
        DrawExpander(*painter, QRect(left - metrics.indent, option.rect.top(), metrics.indent, option.rect.height()),
                     index.data(TreeModel::ExpandedRole).toBool(), palette);

    // The label is what the tree hit-tests as the item: its text and a margin either side.
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics font(option.font);
    const QRect label(left, option.rect.top(), font.horizontalAdvance(text) + 2 * metrics.textMargin, option.rect.height());
    const bool selected = index.data(TreeModel::SelectedRole).toBool();
    const bool focused = GetFocus() == tree_;
    QColor ink = palette.color(QPalette::Text);
    if (selected && (focused || (style & TVS_SHOWSELALWAYS) != 0)) {
        painter->fillRect(label, palette.color(focused ? QPalette::Highlight : QPalette::Button));
        if (focused)
            ink = palette.color(QPalette::HighlightedText);
    }
    painter->setFont(option.font);
    painter->setPen(ink);
    painter->drawText(label.adjusted(metrics.textMargin, 0, -metrics.textMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (selected && focused) {
        // The focus rectangle: a dotted line just inside the label.
        QPen dots(palette.color(QPalette::HighlightedText), 1, Qt::DotLine);
        painter->setPen(dots);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

TreePeer::TreePeer(DisplayState& display, HWND window)
    : ItemViewPeer(display, window)
    , view_(new TreeRowsView(Frame()))
    , model_(new TreeModel(window))
{
    ShowRows(view_, model_, new TreeDelegate(window, view_));
    view_->setUniformItemSizes(true);
    // The tree's selection is painted through SelectedRole; a selection of Qt's own would be a
    // second one that could disagree.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TreePeer::SyncFocus()
{
    Peer::SyncFocus();
    // The highlight depends on GetFocus, and a move of the focus changes no model data, so the
    // rows need an explicit repaint.
    view_->viewport()->update();
}

void TreePeer::FocusLost()
{
    view_->viewport()->update();
}

void TreePeer::Reload()
{
    const DisplayState::MirrorScope mirror(display_);
    model_->Reload();
    // Laid out at once so that the scroll bar's range covers the new rows; setValue would
    // otherwise clamp the top row to the old range.
    view_->doItemsLayout();
    view_->verticalScrollBar()->setValue(user::GetTreeTopRow(Window()));
    view_->viewport()->update();
    view_->ReportFocusRow();
}

void TreePeer::ReportScroll()
{
    if (display_.Mirroring() || Record() == nullptr)
        return;
    QScrollBar* vertical = view_->verticalScrollBar();
    // The slider has moved but its value is not set yet: the tree decides where it ends up.
    const int wanted = vertical->sliderPosition();
    if (wanted != user::GetTreeTopRow(Window()))
        SendMessageA(Window(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(wanted)), 0);
    // The message ran window code, so the record is looked up again before the window is used.
    if (Record() == nullptr)
        return;
    const DisplayState::MirrorScope mirror(display_);
    // Takes the tree's answer: if row 12 was wanted but the tree stopped at 9, the slider goes
    // back to 9.
    vertical->setSliderPosition(user::GetTreeTopRow(Window()));
}

} // namespace tarnwick::qt
