/*
 * Lays out, scrolls and paints a table of equally high rows under a header band. The vertical
 * scroll bar counts rows and the horizontal one pixels, so the top row is simply the vertical
 * bar's value, and cell rectangles, hit tests and painting all follow from it, the row height and
 * the header's sections. A change of row height, columns or size reaches the bars' ranges and the
 * header's place through updateGeometries(). A row height of zero means that nothing is painted,
 * hit or selected.
 */
#include "platform/qt/list_p.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace tarnwick::qt {
namespace {

// A scroll bar as thick as the list reckons its own, so that the rows' area on the screen is the
// list's to the pixel: the rows that fit, the last top row and the widest scroll are the same.
class ListScrollBar : public QScrollBar {
public:
    ListScrollBar(Qt::Orientation orientation, QWidget* parent)
        : QScrollBar(orientation, parent)
    {
    }

    QSize sizeHint() const override
    {
        QSize hint = QScrollBar::sizeHint();
        // Only the thickness is replaced, which is the width of a vertical bar and the height of a
        // horizontal one; the length stays as the style hints it.
        if (orientation() == Qt::Vertical)
            hint.setWidth(GetSystemMetrics(SM_CXVSCROLL));
        else
            hint.setHeight(GetSystemMetrics(SM_CYHSCROLL));
        return hint;
    }
};

} // namespace

RowsView::RowsView(QWidget* parent)
    : FocusRowView(parent)
    , header_(new HeaderView(this))
{
    setVerticalScrollBar(new ListScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new ListScrollBar(Qt::Horizontal, this));
    // A bar that is switched off still keeps its value and range, so TopRow() and
    // horizontalOffset() work whether or not the bars are shown.
    SetScrollBars(false, false);
    // The header scrolls sideways with the rows; its dividers change where every cell is.
    QObject::connect(header_, &QHeaderView::sectionResized, this, [this] {
        // A moved divider changes the header's length and with it the horizontal range, so the
        // range is settled before the repaint.
        updateGeometries();
        viewport()->update();
    });
    QObject::connect(header_, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
}

void RowsView::SetRowHeight(int height)
{
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    // The height decides how many rows fit: a viewport 200 pixels high holds 10 rows of 20 but 8
    // of 25, so the vertical range has to be worked out again.
    updateGeometries();
    viewport()->update();
}

void RowsView::SetScrollBars(bool vertical, bool horizontal)
{
    // Neither policy is "as needed", so Qt does not show or hide a bar by itself when a range
    // changes.
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void RowsView::LayOutNow()
{
    // This runs a layout only if one is pending, so the geometries are updated explicitly
    // afterwards in either case.
    executeDelayedItemsLayout();
    updateGeometries();
}

void RowsView::setModel(QAbstractItemModel* model)
{
    // The view takes the model first: the header can announce a new section count while it takes
    // its own, and updateGeometries() then counts the rows of the view's model.
    QAbstractItemView::setModel(model);
    header_->setModel(model);
}

int RowsView::TopRow() const
{
    return verticalScrollBar()->value();
}

int RowsView::RowCount() const
{
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int RowsView::RowsPerPage() const
{
    // Whole rows only: 210 pixels with rows of 20 give 10, and the partly shown eleventh is not
    // counted.
    return rowHeight_ > 0 ? viewport()->height() / rowHeight_ : 0;
}

QRect RowsView::RowRect(int row) const
{
    // Not clipped to the viewport: a row above the top one gets a negative y, and a sideways
    // scroll makes the left edge negative.
    return {-horizontalOffset(), (row - TopRow()) * rowHeight_, header_->length(), rowHeight_};
}

QRect RowsView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || header_->isSectionHidden(index.column()))
        return {};
    // With top row 5 and a height of 20, row 7 starts at y 40. The rectangle may lie outside the
    // viewport.
    return {header_->sectionViewportPosition(index.column()), (index.row() - TopRow()) * rowHeight_,
            header_->sectionSize(index.column()), rowHeight_};
}

QModelIndex RowsView::indexAt(const QPoint& point) const
{
    // Only what the viewport shows: the list's own hit test knows nothing beyond it either.
    if (rowHeight_ <= 0 || !viewport()->rect().contains(point))
        return {};
    const int row = TopRow() + point.y() / rowHeight_;
    const int column = header_->logicalIndexAt(point.x());
    // The space below the last row or beside the last column belongs to no cell.
    if (row >= RowCount() || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

void RowsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The list's peer keeps Qt from scrolling on its own (no auto-scroll, keys go to the list),
    // so this serves only a caller that asks for it.
    if (!index.isValid() || rowHeight_ <= 0)
        return;
    // At least one, so that a viewport lower than a row still scrolls to the row asked for.
    const int page = std::max(1, RowsPerPage());
    const int row = index.row();
    int top = TopRow();
    switch (hint) {
    case PositionAtTop: top = row; break;
    // With a page of 10, row 30 gives top row 21, which makes 30 the last whole row shown.
    case PositionAtBottom: top = row - page + 1; break;
    case PositionAtCenter: top = row - page / 2; break;
    // Moves as little as possible, and not at all if the row is already among the whole rows
    // shown.
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + page)
            top = row - page + 1;
        break;
    }
    // The bar clamps the value to its range, so a top row below zero or past the last one needs no
    // check here.
    verticalScrollBar()->setValue(top);
    const QRect cell = visualRect(index);
    // A cell wider than the viewport is aligned by its left edge, so that its start shows.
    // Otherwise a cell cut off at the right moves just into view: with a viewport of 200 and a
    // right edge at 249, the offset grows by 50, the 1 being there because right() is the last
    // pixel inside.
    if (cell.left() < 0 || cell.width() > viewport()->width())
        horizontalScrollBar()->setValue(horizontalOffset() + cell.left());
    else if (cell.right() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalOffset() + cell.right() + 1 - viewport()->width());
}

QModelIndex RowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = RowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current cell, moves count from row 0, so a move down goes to row 1.
    const int row = current.isValid() ? current.row() : 0;
    const int page = std::max(1, RowsPerPage());
    int to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious: to = row - 1; break;
    case MoveDown:
    case MoveNext: to = row + 1; break;
    case MovePageUp: to = row - page; break;
    case MovePageDown: to = row + page; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = count - 1; break;
    // Rows are chosen whole: there is no cell to move to sideways.
    case MoveLeft:
    case MoveRight: break;
    }
    // Moves past either end stop there: with 25 rows and a page of 10, a page down from row 20
    // aims at 30 and gives 24. The early return for no rows keeps the clamp's bounds in order.
    return model()->index(std::clamp(to, 0, count - 1), current.isValid() ? current.column() : 0, rootIndex());
}

int RowsView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int RowsView::verticalOffset() const
{
    // In pixels, although the bar counts rows: top row 5 with a height of 20 gives 100.
    return TopRow() * rowHeight_;
}

bool RowsView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void RowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = RowCount();
    const int columns = model() != nullptr ? model()->columnCount(rootIndex()) : 0;
    QItemSelection selection;
    if (rowHeight_ > 0 && count > 0 && columns > 0) {
        // A rectangle dragged up or to the left has negative sizes until it is normalized.
        const QRect area = rect.normalized();
        const int first = std::max(0, TopRow() + area.top() / rowHeight_);
        const int last = std::min(count - 1, TopRow() + area.bottom() / rowHeight_);
        // A rectangle wholly above the viewport or below the last row selects nothing; any other
        // selects its rows across all columns.
        if (area.bottom() >= 0 && first <= last)
            selection.select(model()->index(first, 0, rootIndex()), model()->index(last, columns - 1, rootIndex()));
    }
    // Called even with an empty selection, since the command may be one that clears what was
    // selected before.
    selectionModel()->select(selection, command);
}

QRegion RowsView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Only the part of each range that is on the viewport: a range may hold every row.
    const int top = TopRow();
    // One row past the whole ones, to take in a row that is partly shown at the bottom.
    const int bottom = top + RowsPerPage();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        // A range of rows 0 to 999 with top 5 and bottom 15 is cut to 11 rows starting at y 0.
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first > last)
            continue;
        const int left = header_->sectionViewportPosition(range.left());
        const int right = header_->sectionViewportPosition(range.right()) + header_->sectionSize(range.right());
        region += QRect(left, (first - top) * rowHeight_, right - left, (last - first + 1) * rowHeight_);
    }
    return region;
}

void RowsView::updateGeometries()
{
    // The header band stands over the viewport, as wide as it.
    const int band = header_->isHidden() ? 0 : header_->sizeHint().height();
    // Setting margins lays the view out again, which comes back here: only a change may do that.
    if (viewportMargins() != QMargins(0, band, 0, 0))
        setViewportMargins(0, band, 0, 0);
    // Read only after the margins are set, because they move and shrink the viewport; the page
    // below depends on its height too.
    const QRect shown = viewport()->geometry();
    header_->setGeometry(shown.left(), shown.top() - band, shown.width(), band);

    QScrollBar* vertical = verticalScrollBar();
    const int page = RowsPerPage();
    vertical->setSingleStep(1);
    vertical->setPageStep(std::max(1, page));
    // The last top row is the one that puts the final row at the bottom: 25 rows with a page of 10
    // give a range of 0 to 15. If all rows fit, the range is 0 to 0 and the top row goes back to
    // 0.
    vertical->setRange(0, std::max(0, RowCount() - page));

    // Sideways, an arrow moves half a page, a page the viewport's width.
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(1, shown.width() / 2));
    horizontal->setPageStep(shown.width());
    horizontal->setRange(0, std::max(0, header_->length() - shown.width()));
    // Comes after setRange(), which may have pulled the value back.
    header_->setOffset(horizontal->value());
    QAbstractItemView::updateGeometries();
}

void RowsView::scrollContentsBy(int, int)
{
    // The vertical distance is in rows, not pixels, so the distances are ignored and the whole
    // viewport is painted anew from the bars' values.
    header_->setOffset(horizontalOffset());
    viewport()->update();
}

void RowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // The focus rectangle spans the whole row, not the current cell alone.
    for (const QModelIndex& index : {previous, current})
        if (index.isValid())
            viewport()->update(RowRect(index.row()));
    ReportFocusRow();
}

void RowsView::reset()
{
    QAbstractItemView::reset();
    ForgetReportedRow();
}

void RowsView::paintEvent(QPaintEvent* event)
{
    const int count = RowCount();
    if (rowHeight_ <= 0 || count == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int top = TopRow();
    // Only rows that touch the area to repaint: with top row 5 and a height of 20, an area from y
    // 30 to 69 gives rows 6 to 8.
    const int first = top + std::max(0, area.top() / rowHeight_);
    const int last = std::min(count - 1, top + area.bottom() / rowHeight_);

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.state.setFlag(QStyle::State_Active, isActiveWindow());
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
        for (int visual = 0; visual < header_->count(); ++visual) {
            // The loop goes by place on the screen, while the model is asked by logical column;
            // the two differ once sections have been moved.
            const int column = header_->logicalIndex(visual);
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem option = base;
            option.rect = visualRect(index);
            // A hidden column has an empty rectangle and is passed over here too.
            if (option.rect.isEmpty() || !option.rect.intersects(area))
                continue;
            option.state.setFlag(QStyle::State_Selected, selection->isSelected(index));
            option.state.setFlag(QStyle::State_Enabled, isEnabled() && (model()->flags(index) & Qt::ItemIsEnabled) != 0);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        // Drawn after the row's cells, so that they do not paint over it. Without a current cell
        // the row is -1 and matches none.
        if (focused && current.row() == row) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(base);
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.rect = RowRect(row);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

} // namespace tarnwick::qt
