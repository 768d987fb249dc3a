/*
 * Answers a screen reader's questions about lists, trees, menus and top-level windows. Qt calls
 * the installed factory for an object, which picks a describing interface by the object's C++
 * type; that interface then makes smaller ones for cells, items and headers when a reader asks for
 * them, and keeps them in a PartCache by child index. The parts hold a position and read the model
 * or menu afresh at each question, so they carry no text that could go stale. A cache has to be
 * cleared when positions take on another meaning, and pointers to its parts end there.
 */
#include "platform/qt/accessible_p.h"

#include "platform/qt/list_p.h"
#include "platform/qt/text_p.h"
#include "platform/qt/top_level_p.h"
#include "platform/qt/tree_p.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"

#include <QFrame>
#include <QHeaderView>
#include <QListView>
#include <QWindow>

namespace tarnwick::qt {
namespace {

// Asked for every object a reader meets, first with its own class's name and then with each base
// class's: the driver's views answer by their type, whatever Qt class they derive from.
QAccessibleInterface* DriverInterface(const QString&, QObject* object)
{
    // The casts are dynamic_cast because the class name passed in says nothing of these types. Qt
    // takes over the interface returned and keeps it for the object.
    if (auto* rows = dynamic_cast<RowsView*>(object))
        return new RowsAccessible(rows);
    if (auto* tree = dynamic_cast<TreeRowsView*>(object))
        return new TreeAccessible(tree);
    if (auto* frame = dynamic_cast<FrameWidget*>(object))
        return new WindowAccessible(frame, frame->Window());
    // The border around a list or tree is no window of its own to a reader ("frame" is one). The
    // views have no meta-object of their own, so Qt's casts cannot tell them apart.
    if (auto* border = qobject_cast<QFrame*>(object))
        for (QObject* child : border->children())
            if (dynamic_cast<RowsView*>(child) != nullptr || dynamic_cast<TreeRowsView*>(child) != nullptr)
                return new QAccessibleWidget(border, QAccessible::Client);
    // Null lets Qt go on to its other factories, so ordinary controls keep the interfaces Qt has
    // for them.
    return nullptr;
}

// Moves a rectangle from the widget's own coordinates to the screen's, which readers work in.
// Rectangles from visualRect are relative to the viewport, so callers pass the viewport and not
// the view.
QRect GlobalRect(const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// A menu item's text as a reader says it: without the mnemonic's "&" and the key after the tab.
QString ItemName(const std::string& text)
{
    // For "&Open\tCtrl+O" this keeps "&Open" and then drops the mark. Without a tab indexOf gives
    // -1, and left(-1) returns the whole text.
    const QString full = ToQt(text);
    return WithoutMnemonic(full.left(full.indexOf(QLatin1Char('\t'))));
}

// One cell of the list, known by row and column only. Index() and View() go through the owner,
// which is null once the widget is destroyed, so each question has to pass isValid before it uses
// them.
class RowCellAccessible : public PartAccessible, public QAccessibleTableCellInterface {
public:
    RowCellAccessible(RowsView* view, int row, int column)
        : PartAccessible(view)
        , row_(row)
        , column_(column)
    {
    }

    bool isValid() const override
    {
        const RowsView* view = View();
        // The bounds are checked again at each call because the model may have shrunk since a
        // reader got this cell.
        return view != nullptr && row_ < view->model()->rowCount() && column_ < view->model()->columnCount();
    }
    QString text(QAccessible::Text which) const override
    {
        if (!isValid())
            return {};
        switch (which) {
        case QAccessible::Name: return Index().data(Qt::DisplayRole).toString();
        case QAccessible::Description: return Index().data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    QRect rect() const override
    {
        const RowsView* view = View();
        return isValid() ? GlobalRect(view->viewport(), view->visualRect(Index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const RowsView* view = View();
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.multiSelectable = view->selectionMode() != QAbstractItemView::SingleSelection;
        state.selected = isSelected();
        // The focus belongs to a row, and its first cell stands for it. This must agree with
        // RowsAccessible::focusChild, which returns the cell in column 0 of the current row.
        state.focused = view->hasFocus() && view->currentIndex().row() == row_ && column_ == 0;
        // A cell scrolled out of the viewport still exists for a reader; it is only marked as not
        // visible.
        state.invisible = !view->viewport()->rect().intersects(view->visualRect(Index()));
        state.offscreen = state.invisible;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast moves the pointer to the second base class. Returning plain `this` as void*
        // would hand Qt the address of the wrong base.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && View()->selectionModel()->isRowSelected(row_, {}); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // The cast relies on DriverInterface, which answers a RowsView with a RowsAccessible. The
        // result is null once the view is gone.
        auto* rows = static_cast<RowsAccessible*>(table());
        return rows != nullptr ? QList<QAccessibleInterface*>{rows->HeaderCell(column_)} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    RowsView* View() const { return static_cast<RowsView*>(Owner()); }
    QModelIndex Index() const { return View()->model()->index(row_, column_); }

    int row_;
    int column_;
};

class HeaderCellAccessible : public PartAccessible {
public:
    HeaderCellAccessible(RowsView* view, int column)
        : PartAccessible(view)
        , column_(column)
    {
    }

    bool isValid() const override { return Owner() != nullptr && column_ < View()->model()->columnCount(); }
    QString text(QAccessible::Text which) const override
    {
        if (which != QAccessible::Name || !isValid())
            return {};
        return View()->model()->headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* header = View()->header();
        // Built from the section's place along the header and the header's full height, so it
        // follows horizontal scrolling and resized columns.
        const QRect section(header->sectionViewportPosition(column_), 0, header->sectionSize(column_), header->height());
        return GlobalRect(header->viewport(), section);
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid() || View()->header()->isHidden();
        return state;
    }

private:
    RowsView* View() const { return static_cast<RowsView*>(Owner()); }

    int column_;
};

// One row of the tree's list view. The rows form a flat list here, so the row number alone finds
// the item, and its tree state comes from the model's roles.
class TreeItemAccessible : public PartAccessible {
public:
    TreeItemAccessible(QListView* view, int row)
        : PartAccessible(view)
        , row_(row)
    {
    }

    bool isValid() const override { return Owner() != nullptr && row_ < View()->model()->rowCount(); }
    QString text(QAccessible::Text which) const override
    {
        return which == QAccessible::Name && isValid() ? Index().data(Qt::DisplayRole).toString() : QString();
    }
    QRect rect() const override
    {
        return isValid() ? GlobalRect(View()->viewport(), View()->visualRect(Index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QModelIndex index = Index();
        state.focusable = true;
        state.selectable = true;
        // Selection is read from the model's own role and not from the view's selection model;
        // TreeAccessible::focusChild goes by the same role, so the two agree.
        state.selected = index.data(TreeModel::SelectedRole).toBool();
        state.focused = state.selected && View()->hasFocus();
        state.expandable = index.data(TreeModel::ButtonRole).toBool();
        // Only an item with a button is reported as expanded or collapsed; a leaf reports neither.
        state.expanded = state.expandable && index.data(TreeModel::ExpandedRole).toBool();
        state.collapsed = state.expandable && !state.expanded;
        state.invisible = !View()->viewport()->rect().intersects(View()->visualRect(index));
        state.offscreen = state.invisible;
        return state;
    }

private:
    QListView* View() const { return static_cast<QListView*>(Owner()); }
    QModelIndex Index() const { return View()->model()->index(row_, 0); }

    int row_;
};

// One menu item, known by the menu's window and the item's position. Each question fetches the
// menu's view again, so an item whose menu can no longer be read, or has fewer items now, answers
// as invalid or empty.
class MenuItemAccessible : public PartAccessible {
public:
    MenuItemAccessible(QWidget* frame, HWND menu, int item)
        : PartAccessible(frame)
        , menu_(menu)
        , item_(item)
    {
    }

    bool isValid() const override
    {
        user::MenuView view;
        return Owner() != nullptr && user::GetMenuView(menu_, view) && item_ < int(view.texts.size());
    }
    QString text(QAccessible::Text which) const override
    {
        user::MenuView view;
        if (Owner() == nullptr || !user::GetMenuView(menu_, view) || item_ >= int(view.texts.size()))
            return {};
        const std::string& text = view.texts[std::size_t(item_)];
        if (which == QAccessible::Name)
            return ItemName(text);
        if (which == QAccessible::Accelerator) {
            const std::size_t tab = text.find('\t');
            // The key is what follows the tab: "&Open\tCtrl+O" gives "Ctrl+O", and a text without
            // a tab gives an empty string.
            return tab == std::string::npos ? QString() : ToQt(text.substr(tab + 1));
        }
        return {};
    }
    QRect rect() const override
    {
        RECT rect{};
        user::MenuView view;
        // GetMenuItemRect answers in screen coordinates, so the result needs no mapping through
        // GlobalRect.
        if (Owner() == nullptr || !user::GetMenuView(menu_, view) || !GetMenuItemRect(menu_, view.menu, UINT(item_), &rect))
            return {};
        return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    QAccessible::Role role() const override
    {
        user::MenuView view;
        // An item with an empty text is taken for a separator line. An item that can no longer be
        // read falls back to the plain item role.
        const bool line = user::GetMenuView(menu_, view) && item_ < int(view.texts.size()) && view.texts[std::size_t(item_)].empty();
        return line ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        user::MenuView view;
        if (Owner() == nullptr || !user::GetMenuView(menu_, view) || item_ >= int(view.texts.size()))
            return state;
        state.focusable = true;
        state.disabled = !view.enabled[std::size_t(item_)];
        // A menu's focus is its hot item, the same one WindowAccessible::focusChild returns.
        state.focused = view.hot == item_;
        return state;
    }

private:
    HWND menu_;
    int item_;
};

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(DriverInterface);
}

void RemoveAccessibility()
{
    QAccessible::removeFactory(DriverInterface);
}

void ReportAccessibleFocus(QAccessibleInterface* item)
{
    // Null is accepted, so the result of a focusChild that found nothing can be passed on
    // directly.
    if (item == nullptr || !QAccessible::isActive())
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void PartCache::Clear()
{
    // The parts are registered with Qt, which deletes them by id. A pointer obtained from Get
    // earlier is dangling after this.
    for (const auto& [index, id] : ids_)
        QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
}

QWindow* PartAccessible::window() const
{
    // A part has no window of its own, so it gives its owner's top-level one; that is null too
    // while no native window has been created.
    return owner_ != nullptr ? owner_->window()->windowHandle() : nullptr;
}

RowsAccessible::RowsAccessible(RowsView* view)
    : QAccessibleWidget(view, QAccessible::Table)
{
    // Qt reports a reset of the rows through modelChange only when a reader listens; rows read
    // before one began to listen must not outlive a reset either.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, [this] { parts_.Clear(); });
    // A layout change can move rows without changing their number, and parts are kept by position,
    // so a kept cell would come to stand for another row.
    QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, view, [this] { parts_.Clear(); });
}

RowsView* RowsAccessible::View() const
{
    return static_cast<RowsView*>(widget());
}

QString RowsAccessible::text(QAccessible::Text which) const
{
    // A name set on the widget itself wins; the caption is used only when that name is empty.
    QString text = QAccessibleWidget::text(which);
    if (which != QAccessible::Name || !text.isEmpty())
        return text;
    // The caption's own interface reads its text as a reader says it, without the mnemonic's "&".
    QAccessibleInterface* label = View()->Label() != nullptr ? QAccessible::queryAccessibleInterface(View()->Label()) : nullptr;
    return label != nullptr ? label->text(QAccessible::Name).trimmed() : QString();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> RowsAccessible::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
    // `match` is a set of flags, so the caption is added only when label relations are among those
    // asked for.
    if ((match & QAccessible::Label) != 0 && View()->Label() != nullptr)
        if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(View()->Label()))
            found.append({label, QAccessible::Label});
    return found;
}

int RowsAccessible::columnCount() const
{
    return View()->model()->columnCount();
}

int RowsAccessible::rowCount() const
{
    return View()->model()->rowCount();
}

int RowsAccessible::childCount() const
{
    // The headers count as one more row before the others: 3 columns and 10 rows give 3 * 11 = 33
    // children.
    return columnCount() * (rowCount() + 1);
}

void RowsAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // A cell reads its text when asked, so new texts keep it; rows that come or go move cells.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        parts_.Clear();
}

QAccessibleInterface* RowsAccessible::HeaderCell(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    // Headers take the keys from 0 to columns - 1 in the cache they share with the cells, whose
    // keys begin right after.
    return parts_.Get(column, [&] { return new HeaderCellAccessible(View(), column); });
}

QAccessibleInterface* RowsAccessible::cellAt(int row, int column) const
{
    const int columns = columnCount();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns)
        return nullptr;
    // The key equals the child index. With 3 columns, row 2 and column 1 give 3 + 2 * 3 + 1 = 10.
    // It depends on the column count, so parts kept across a change of columns would be found
    // under the wrong keys.
    return parts_.Get(columns + row * columns + column, [&] { return new RowCellAccessible(View(), row, column); });
}

QAccessibleInterface* RowsAccessible::child(int index) const
{
    const int columns = columnCount();
    // Without columns there are no children, and the divisions below would divide by zero.
    if (index < 0 || columns == 0)
        return nullptr;
    if (index < columns)
        return HeaderCell(index);
    // Undoes the key made in cellAt: with 3 columns, child 10 is row (10 - 3) / 3 = 2 and column
    // (10 - 3) % 3 = 1.
    return cellAt((index - columns) / columns, (index - columns) % columns);
}

int RowsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Parts have no object of their own, so it is the parent's object that tells whether the child
    // belongs to this list.
    if (child == nullptr || child->parent() == nullptr || child->parent()->object() != widget())
        return -1;
    // A header's interface does not expose its column, so it is found by comparing it with each
    // cached or newly made header.
    if (child->role() == QAccessible::ColumnHeader) {
        for (int column = 0; column < columnCount(); ++column)
            if (HeaderCell(column) == child)
                return column;
        return -1;
    }
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr)
        return -1;
    // Gives the same number as cellAt's key: 3 * (2 + 1) + 1 = 10 for row 2, column 1 of 3
    // columns.
    return columnCount() * (cell->rowIndex() + 1) + cell->columnIndex();
}

QAccessibleInterface* RowsAccessible::childAt(int x, int y) const
{
    const RowsView* view = View();
    const QPoint point = view->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view->indexAt(point);
    if (index.isValid())
        return cellAt(index.row(), index.column());
    const QHeaderView* header = view->header();
    const QPoint onHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
    // Past the last section logicalIndexAt gives -1, which HeaderCell turns into null.
    if (header->isVisible() && header->viewport()->rect().contains(onHeader))
        return HeaderCell(header->logicalIndexAt(onHeader));
    return nullptr;
}

QAccessibleInterface* RowsAccessible::focusChild() const
{
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

void* RowsAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    // Other types go to the base class, which would otherwise lose the interfaces it offers
    // itself.
    return QAccessibleWidget::interface_cast(type);
}

int RowsAccessible::selectedCellCount() const
{
    // The selection is counted in whole rows, so 2 selected rows of 3 columns make 6 cells.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> RowsAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    // This makes an interface for each selected cell not yet cached, so its cost grows with the
    // selected rows times the columns.
    for (const int row : selectedRows())
        for (int column = 0; column < columnCount(); ++column)
            cells.append(cellAt(row, column));
    return cells;
}

QString RowsAccessible::columnDescription(int column) const
{
    return View()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int RowsAccessible::selectedRowCount() const
{
    return int(View()->selectionModel()->selectedRows().size());
}

QList<int> RowsAccessible::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : View()->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows in the order of its ranges, not by position; sorting gives
    // readers ascending rows, and selectedCells inherits that order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RowsAccessible::isRowSelected(int row) const
{
    return View()->selectionModel()->isRowSelected(row, {});
}

TreeAccessible::TreeAccessible(QListView* view)
    : QAccessibleWidget(view, QAccessible::Tree)
{
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, [this] { parts_.Clear(); });
}

QListView* TreeAccessible::View() const
{
    return static_cast<QListView*>(widget());
}

int TreeAccessible::childCount() const
{
    return View()->model()->rowCount();
}

QAccessibleInterface* TreeAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return parts_.Get(index, [&] { return new TreeItemAccessible(View(), index); });
}

int TreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The class name in the call is needed because the parameter `child` hides the method. The
    // search makes an interface for each row it passes, up to the match.
    for (int row = 0; row < childCount(); ++row)
        if (TreeAccessible::child(row) == child)
            return row;
    return -1;
}

QAccessibleInterface* TreeAccessible::childAt(int x, int y) const
{
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TreeAccessible::focusChild() const
{
    // The first row the model marks as selected has the focus, whatever the view's current index
    // is; with none selected the answer is null.
    for (int row = 0; row < childCount(); ++row)
        if (View()->model()->index(row, 0).data(TreeModel::SelectedRole).toBool())
            return child(row);
    return nullptr;
}

WindowAccessible::WindowAccessible(QWidget* frame, HWND window)
    : QAccessibleWidget(frame, QAccessible::Window)
    , window_(window)
{
}

bool WindowAccessible::IsMenu() const
{
    user::MenuView view;
    return user::GetMenuView(window_, view);
}

QAccessible::Role WindowAccessible::role() const
{
    // The order matters: a message box is itself a dialog window in Win32, so it has to be
    // recognised before the class name is compared.
    if (IsMenu())
        return QAccessible::PopupMenu;
    user::MessageBoxInfo box;
    if (user::GetMessageBoxInfo(window_, box))
        return QAccessible::AlertMessage;
    // Zeroed, so a failed call leaves an empty name and the role is a plain window. Longer names
    // are cut to 15 characters, which still cannot equal "#32770", the class of Win32 dialogs.
    char className[16] = {};
    GetClassNameA(window_, className, sizeof className);
    return std::string_view(className) == "#32770" ? QAccessible::Dialog : QAccessible::Window;
}

int WindowAccessible::childCount() const
{
    user::MenuView view;
    // Menu items are not child widgets, so the base class would not count them.
    if (user::GetMenuView(window_, view))
        return int(view.texts.size());
    return QAccessibleWidget::childCount();
}

QAccessibleInterface* WindowAccessible::child(int index) const
{
    if (!IsMenu())
        return QAccessibleWidget::child(index);
    if (index < 0 || index >= childCount())
        return nullptr;
    // These parts stay until this interface goes. Each looks its menu up again when asked, so a
    // changed text is picked up, and an item beyond a smaller count becomes invalid.
    return parts_.Get(index, [&] { return new MenuItemAccessible(widget(), window_, index); });
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!IsMenu())
        return QAccessibleWidget::indexOfChild(child);
    for (int index = 0; index < childCount(); ++index)
        if (WindowAccessible::child(index) == child)
            return index;
    return -1;
}

QAccessibleInterface* WindowAccessible::focusChild() const
{
    user::MenuView view;
    if (!user::GetMenuView(window_, view))
        return QAccessibleWidget::focusChild();
    // A negative `hot` means that no item is highlighted.
    return view.hot >= 0 ? child(view.hot) : nullptr;
}

} // namespace tarnwick::qt
