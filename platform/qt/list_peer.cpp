/*
 * Shows a model list window as a Qt row view with a header, and turns the person's scrolling and
 * column resizing into list messages. Reload carries rows, column widths, selection and scroll
 * position to the widgets; ReportScroll and ReportColumnWidth carry changes the other way. Both
 * directions touch the same widgets, so Reload writes under a MirrorScope and the report methods
 * return at once while the display is mirroring. The list has the last word on where a scroll or a
 * resize ends up.
 */
#include "platform/qt/list_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/user/controls.h"

#include <QScrollBar>

#include <strings.h>

namespace tarnwick::qt {

ListPeer::ListPeer(DisplayState& display, HWND window)
    : ItemViewPeer(display, window)
    , view_(new RowsView(Frame()))
    , header_(view_->header())
    , model_(new ListModel(window))
{
    ShowRows(view_, model_, new RowDelegate(window, view_));
    // Kept as the starting point for the unfocused colours: SyncSelectionColors derives from this
    // copy, not from the view's current palette, so repeated calls cannot lose the original
    // highlight.
    focusedPalette_ = view_->palette();
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The focused row shows its focus rectangle whenever the list has the focus.
    view_->setStyle(&display.Style());
    header_->setStyle(&display.Style());
    header_->setSectionsMovable(false);
    header_->setStretchLastSection(false);
    // With a minimum above 0, Qt would raise a narrow model column, say 5 pixels, to that minimum,
    // and the header would no longer match the list.
    header_->setMinimumSectionSize(0);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setFocusPolicy(Qt::NoFocus);

    QObject::connect(header_, &QHeaderView::sectionResized, Context(),
                     [this](int column, int, int width) { ReportColumnWidth(column, width); });
    QObject::connect(header_, &QHeaderView::sectionHandleDoubleClicked, Context(),
                     [this](int column) { ReportColumnWidth(column, LVSCW_AUTOSIZE); });
    QObject::connect(view_->horizontalScrollBar(), &QAbstractSlider::actionTriggered, Context(), [this] { ReportScroll(); });
}

void ListPeer::SyncViewStyle(const user::Window& record)
{
    header_->setVisible((record.style & LVS_NOCOLUMNHEADER) == 0);
    view_->setSelectionMode((record.style & LVS_SINGLESEL) != 0 ? QAbstractItemView::SingleSelection
                                                                 : QAbstractItemView::ExtendedSelection);
}

void ListPeer::Reload()
{
    const HWND list = Window();
    // resizeSection emits sectionResized, which leads to ReportColumnWidth; without this scope the
    // list would be sent its own widths back.
    const DisplayState::MirrorScope mirror(display_);
    const user::ListMetrics metrics = user::GetListMetrics(list);
    header_->SetBandHeight(metrics.headerHeight);
    view_->SetRowHeight(metrics.rowHeight);
    view_->SetScrollBars(metrics.verticalScrollBar, metrics.horizontalScrollBar);
    const int top = user::GetListTopRow(list);
    model_->Reload(top, top + int(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)));
    const std::vector<user::ListColumn> columns = user::GetListColumns(list);
    for (int column = 0; column < int(columns.size()); ++column)
        if (header_->sectionSize(column) != columns[std::size_t(column)].width)
            header_->resizeSection(column, columns[std::size_t(column)].width);
    // Laying out costs nothing per row, so it is done on every refresh.
    view_->LayOutNow();
    SyncSelectionColors();
    ReloadSelection();
    // Set after the layout because setValue clamps to the bar's current range. The vertical bar
    // counts rows, the horizontal one pixels.
    view_->verticalScrollBar()->setValue(user::GetListTopRow(list));
    view_->horizontalScrollBar()->setValue(user::GetListScrollX(list));
    SyncLabel();
}

void ListPeer::SyncLabel()
{
    QWidget* label = nullptr;
    const HWND previous = GetWindow(Window(), GW_HWNDPREV);
    char className[16] = {};
    if (previous != nullptr && GetClassNameA(previous, className, sizeof className) > 0) {
        const auto style = DWORD(GetWindowLongPtrA(previous, GWL_STYLE));
        const bool caption = strcasecmp(className, "Static") == 0
            || (strcasecmp(className, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX);
        if (Peer* peer = caption ? display_.PeerOf(previous) : nullptr)
            label = peer->Widget();
    }
    view_->SetLabel(label);
}

// Rebuilds the selection as ranges of whole rows. With rows 2, 3, 4 and 7 selected, the first
// search returns 2 and the inner loop runs on to 4, adding 2 to 4; the next search returns 7,
// which is added alone. Without columns there is no valid index, so the selection is just cleared.
void ListPeer::ReloadSelection()
{
    const HWND list = Window();
    const int rows = model_->rowCount();
    const int lastColumn = model_->columnCount() - 1;
    QItemSelection selection;
    if (lastColumn >= 0) {
        // Runs of selected rows, found without looking at every row one call at a time.
        for (int row = user::GetNextSelectedListRow(list, -1); row >= 0 && row < rows;) {
            const int first = row;
            while (row + 1 < rows && user::IsListRowSelected(list, row + 1))
                ++row;
            selection.select(model_->index(first, 0), model_->index(row, lastColumn));
            row = user::GetNextSelectedListRow(list, row);
        }
    }
    QItemSelectionModel* selectionModel = view_->selectionModel();
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    const int focus = user::GetListFocusRow(list);
    if (focus >= 0 && focus < rows)
        selectionModel->setCurrentIndex(model_->index(focus, 0), QItemSelectionModel::NoUpdate);
    else
        selectionModel->clearCurrentIndex();
}

void ListPeer::SyncSelectionColors()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    QPalette palette = focusedPalette_;
    if (GetFocus() != Window()) {
        const bool shown = (record->style & LVS_SHOWSELALWAYS) != 0;
        // Both groups are changed because the Qt window can be active while another control has
        // the focus. The Base colour makes the selection blend into the background unless
        // LVS_SHOWSELALWAYS is set.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, focusedPalette_.color(group, shown ? QPalette::Window : QPalette::Base));
            palette.setColor(group, QPalette::HighlightedText, focusedPalette_.color(group, QPalette::Text));
        }
    }
    if (palette != view_->palette())
        view_->setPalette(palette);
}

void ListPeer::ReportScroll()
{
    if (display_.Mirroring() || Record() == nullptr)
        return;
    const HWND list = Window();
    QScrollBar* vertical = view_->verticalScrollBar();
    QScrollBar* horizontal = view_->horizontalScrollBar();
    // The slider has moved but its value is not set yet: the list decides where it ends up.
    const int rowHeight = user::GetListMetrics(list).rowHeight;
    // LVM_SCROLL takes pixels, so rows are multiplied out: top row 10, slider at 13 and rows of 16
    // pixels give 48.
    const int dy = (vertical->sliderPosition() - user::GetListTopRow(list)) * rowHeight;
    const int dx = horizontal->sliderPosition() - user::GetListScrollX(list);
    if (dx != 0 || dy != 0)
        SendMessageA(list, LVM_SCROLL, WPARAM(std::intptr_t(dx)), LPARAM(dy));
    // The message may run program code that destroys the window; Record() is then null and there
    // is nothing left to read back.
    if (Record() == nullptr)
        return;
    // setSliderPosition can itself emit actionTriggered, which leads back to this method; the
    // scope makes that inner call return.
    const DisplayState::MirrorScope mirror(display_);
    vertical->setSliderPosition(user::GetListTopRow(list));
    horizontal->setSliderPosition(user::GetListScrollX(list));
}

// The width is in pixels or LVSCW_AUTOSIZE, where the list works out the width itself; the queued
// refresh then brings the header in line.
void ListPeer::ReportColumnWidth(int column, int width)
{
    if (display_.Mirroring() || Record() == nullptr)
        return;
    SendMessageA(Window(), LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(width));
    display_.RefreshLater(*this);
}

Peer::MouseRoute ListPeer::RouteOf(const QWidget* target, const QSinglePointEvent& event) const
{
    // A header's dividers are Qt's to drag, and its cursor Qt's to show over them; a click
    // elsewhere on it is the list's.
    if (target == header_ || target == header_->viewport()) {
        // A divider drag must go on after the pointer leaves the divider, so moves and releases
        // are not tested by position.
        if (event.type() == QEvent::MouseMove || event.type() == QEvent::MouseButtonRelease)
            return MouseRoute::Qt;
        const QPoint point = header_->viewport()->mapFromGlobal(event.globalPosition().toPoint());
        return header_->OnDivider(point) ? MouseRoute::Qt : MouseRoute::Model;
    }
    return ItemViewPeer::RouteOf(target, event);
}

} // namespace tarnwick::qt
