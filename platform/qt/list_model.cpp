/*
 * Feeds Qt's view from the list control and draws its header and cells to match. The model keeps
 * only a row count and the columns from the last Reload; texts, colours and tips are fetched from
 * the list whenever the view asks for them. Reload must therefore run after the list changes, or
 * Qt goes on working with the old shape.
 */
#include "platform/qt/list_p.h"

#include "platform/qt/text_p.h"

#include <QBrush>
#include <QColor>
#include <QStyle>

#include <algorithm>

namespace tarnwick::qt {
namespace {

Qt::Alignment AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Only the sub-items and their order count here. A new header text or alignment leaves the columns
// the same, so Reload can do without a reset.
bool SameColumns(const std::vector<user::ListColumn>& a, const std::vector<user::ListColumn>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].subItem != b[i].subItem)
            return false;
    return true;
}

bool SameHeaders(const std::vector<user::ListColumn>& a, const std::vector<user::ListColumn>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].header != b[i].header || a[i].format != b[i].format)
            return false;
    return a.size() == b.size();
}

} // namespace

ListModel::ListModel(HWND list)
    : list_(list)
{
}

void ListModel::Reload(int firstShown, int lastShown)
{
    const int rows = user::GetListRowCount(list_);
    std::vector<user::ListColumn> columns = user::GetListColumns(list_);
    if (rows != rows_ || !SameColumns(columns, columns_)) {
        // Qt requires the shape to change between these two calls. The reset makes views ask for
        // everything again, so no separate notice of changed cells follows.
        beginResetModel();
        rows_ = rows;
        columns_ = std::move(columns);
        endResetModel();
        return;
    }
    if (!SameHeaders(columns, columns_))
        headerDataChanged(Qt::Horizontal, 0, int(columns.size()) - 1);
    columns_ = std::move(columns);
    // Only the rows shown are asked for again: the view keeps nothing of the others.
    firstShown = std::clamp(firstShown, 0, std::max(0, rows_ - 1));
    // With 10 rows, a request for 7 to 14 becomes 7 to 9, and a last row before the first becomes
    // the first. An empty list gives 0 to 0, which the test below keeps from being announced.
    lastShown = std::clamp(lastShown, firstShown, std::max(0, rows_ - 1));
    if (rows_ > 0 && !columns_.empty())
        dataChanged(index(firstShown, 0), index(lastShown, int(columns_.size()) - 1));
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return {};
    const user::ListColumn& column = columns_[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // The list is asked by sub-item, not by column position, as the two differ once columns
        // stand in another order.
        return ToQt(user::GetListCellText(list_, index.row(), column.subItem));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column.format));
    case Qt::ForegroundRole: {
        const COLORREF color = user::GetListCellTextColor(list_, index.row(), column.subItem);
        // With no colour of its own, the cell gets an empty answer and the view's palette decides.
        if (color == CLR_DEFAULT)
            return {};
        return QBrush(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    case Qt::AccessibleDescriptionRole: {
        const std::string tip = user::GetListCellInfoTip(list_, index.row(), column.subItem);
        return tip.empty() ? QVariant() : QVariant(ToQt(tip));
    }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const user::ListColumn& column = columns_[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(column.header);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column.format));
    default:
        return {};
    }
}

HeaderView::HeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void HeaderView::SetBandHeight(int height)
{
    if (height == height_)
        return;
    height_ = height;
    updateGeometry();
}

bool HeaderView::OnDivider(QPoint point) const
{
    // Only the x position is tested, against the right edge of each section. With an edge at 100
    // and a margin of 4, points from 96 to 104 are on the divider.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        const int edge = sectionViewportPosition(logical) + sectionSize(logical);
        if (point.x() >= edge - margin && point.x() <= edge + margin)
            return true;
    }
    return false;
}

QSize HeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(height_);
    return hint;
}

RowDelegate::RowDelegate(HWND list, QObject* parent)
    : QStyledItemDelegate(parent)
    , list_(list)
{
}

void RowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base call has already put the cell's ForegroundRole colour into the palette's Text, so
    // copying that to HighlightedText keeps it on a selected row. The focus tested is the model's,
    // not the one Qt reports in the option's state.
    if ((option->state & QStyle::State_Selected) != 0 && GetFocus() != list_)
        option->palette.setBrush(QPalette::HighlightedText, option->palette.brush(QPalette::Text));
}

} // namespace tarnwick::qt
