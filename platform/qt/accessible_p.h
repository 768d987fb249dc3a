#pragma once

// What a screen reader reads of the model's windows. Qt's own interfaces serve the controls
// shown through Qt's widgets (fields, buttons, labels); the views that keep nothing per row, the
// menu and the windows' kinds are described here, from the model's state, and tell the reader
// where the focus goes as the model moves it.

#include "platform/user/window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

class QListView;

namespace tarnwick::qt {

class RowsView;

// Describes the driver's own views to Qt, for as long as the display lives.
void InstallAccessibility();
void RemoveAccessibility();

// Tells a screen reader that the focus is on `item`; nothing when no reader listens.
void ReportAccessibleFocus(QAccessibleInterface* item);

// Interfaces made for the parts of a widget (rows, cells, menu items) as a reader asks for them,
// so that a list of a million rows costs only the rows read; they go when the parts change.
class PartCache {
public:
    PartCache() = default;
    ~PartCache() { Clear(); }
    PartCache(const PartCache&) = delete;
    PartCache& operator=(const PartCache&) = delete;

    template <typename Make>
    QAccessibleInterface* Get(int index, Make make)
    {
        if (const auto found = ids_.find(index); found != ids_.end())
            return QAccessible::accessibleInterface(found->second);
        QAccessibleInterface* part = make();
        ids_.emplace(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }
    void Clear();

private:
    std::unordered_map<int, QAccessible::Id> ids_;
};

// A row of a table, a tree item or a menu item: an interface with no object of its own.
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(QWidget* owner) : owner_(owner) {}

    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QWidget* Owner() const { return owner_.data(); }

private:
    QPointer<QWidget> owner_;
};

// The results list: column headers, then each row's cells, as Qt's table views show theirs.
class RowsAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RowsAccessible(RowsView* view);

    QAccessible::Role role() const override { return QAccessible::Table; }
    // Named by the caption before it, as a widget is by the label whose buddy it is.
    QString text(QAccessible::Text which) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // The model chooses the selection; a reader only reads it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    RowsView* View() const;
    QAccessibleInterface* HeaderCell(int column) const;

private:
    mutable PartCache parts_;
};

// The folder chooser's visible rows, each with its level and whether it is expanded.
class TreeAccessible : public QAccessibleWidget {
public:
    explicit TreeAccessible(QListView* view);

    QAccessible::Role role() const override { return QAccessible::Tree; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QListView* View() const;

private:
    mutable PartCache parts_;
};

// A top-level window: a dialog, a message box (an alert), or an open menu and its items.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* frame, HWND window);

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    HWND Window() const { return window_; }
    bool IsMenu() const;

private:
    HWND window_;
    mutable PartCache parts_;
};

} // namespace tarnwick::qt
