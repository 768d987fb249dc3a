/*
 * Drives one list from two sides, the window messages a program sends and the Qt view a person
 * uses, and compares what each side then reports. The fixture opens the demo dialog, keeps the
 * list's handle and finds the view through the list's peer. A test changes something on one side,
 * calls Pump(), and only then reads both, so a new check needs a Pump() between the change and the
 * comparison. Label editing, custom drawing, column autosizing and scroll bars are covered in the
 * same way, with the expected values taken from the list or worked out from its metrics.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/controls_p.h"
#include "platform/gdi/font.h"
#include "platform/qt/list_p.h"
#include "platform/user/listview.h"
#include "tests/platform/qt/demo_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <set>
#include <string>

using tarnwick::qt::EditPeer;
using tarnwick::qt::ListPeer;
using tarnwick::qt::RowsView;
using tarnwick::test::kDemoListId;
using tarnwick::test::kDemoRowCount;
using tarnwick::test::QtTest;
using tarnwick::user::GetListCellText;

namespace {

class ListTest : public QtTest {
protected:
    // The list has the focus when a test body starts. The key, selection and label editor tests
    // build on that, and the colour test depends on who has the focus.
    void SetUp() override
    {
        OpenDemo();
        list_ = Item(kDemoListId);
        SetFocus(list_);
        Pump();
    }

    // Looked up from the handle on each call, not kept in the fixture.
    ListPeer& Peer() { return PeerAs<ListPeer>(list_); }
    QModelIndex Index(int row, int column = 0) { return Peer().Model().index(row, column); }
    QString Shown(int row, int column = 0) { return Peer().Model().data(Index(row, column), Qt::DisplayRole).toString(); }

    // A click on a row's label, where the person sees it.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The rectangle is that of column 0 in viewport coordinates. The point lies 20 pixels in
        // from its left edge and halfway down, so the row must be scrolled into view or the click
        // lands outside the viewport.
        const QRect rect = Peer().View().visualRect(Index(row));
        Click(*Peer().View().viewport(), QPoint(rect.left() + 20, rect.center().y()), modifiers);
        Pump();
    }

    // Asks the list about each of its rows in turn. Together with ShownSelection() this gives both
    // sides as sets of row numbers, which compare without regard to the order of selection.
    std::set<int> ModelSelection()
    {
        std::set<int> rows;
        for (int row = 0; row < tarnwick::user::GetListRowCount(list_); ++row)
            if (tarnwick::user::IsListRowSelected(list_, row))
                rows.insert(row);
        return rows;
    }

    // selectedRows() reports a row only when all of its columns are selected, so a view that
    // marked single cells would come out as an empty set here.
    std::set<int> ShownSelection()
    {
        std::set<int> rows;
        for (const QModelIndex& index : Peer().View().selectionModel()->selectedRows())
            rows.insert(index.row());
        return rows;
    }

    // Sends one key per byte, with key code 0 and the character as its text. The text must be
    // ASCII: a UTF-8 letter of two bytes would arrive as two separate characters.
    void Type(QWidget& target, const std::string& text)
    {
        for (char each : text)
            SendKey(target, 0, Qt::NoModifier, QString(QChar(each)));
    }

    // Appends rows and pumps once at the end. A count of zero or less adds nothing, which lets a
    // caller pass the difference between the wanted and the present number of rows.
    void AddRows(int count)
    {
        for (int row = 0; row < count; ++row) {
            const std::string label = "extra row " + std::to_string(row);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            // An index beyond the last row inserts at the end, so the new rows keep their order as
            // long as the list holds fewer than 1000.
            item.iItem = 1000;
            item.pszText = const_cast<LPSTR>(label.c_str());
            SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        Pump();
    }

    HWND list_ = nullptr;
};

TEST_F(ListTest, ThePeerShowsTheListsRowsColumnsAndGeometry)
{
    // These counts are asserted, not just expected, because the loops below index rows and columns
    // by them.
    ASSERT_EQ(Peer().Model().rowCount(), kDemoRowCount);
    const std::vector<tarnwick::user::ListColumn> columns = tarnwick::user::GetListColumns(list_);
    ASSERT_EQ(Peer().Model().columnCount(), int(columns.size()));
    // The view counts columns by position while the list names a cell's text by subitem, so each
    // position is translated through the column's subItem before the texts are compared.
    for (int row = 0; row < kDemoRowCount; ++row)
        for (int column = 0; column < int(columns.size()); ++column)
            EXPECT_EQ(Shown(row, column).toStdString(), GetListCellText(list_, row, columns[std::size_t(column)].subItem));

    QHeaderView& header = *Peer().View().header();
    for (int column = 0; column < int(columns.size()); ++column) {
        EXPECT_EQ(header.sectionSize(column), columns[std::size_t(column)].width);
        EXPECT_EQ(Peer().Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
                  columns[std::size_t(column)].header);
    }
    // The role's value can carry vertical alignment flags too; the mask leaves only the horizontal
    // ones to compare.
    const auto alignment = [&](int column) {
        return Peer().Model().data(Index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0), Qt::AlignLeft);
    EXPECT_EQ(alignment(1), Qt::AlignRight) << "the length column is right-aligned";

    // A point means the same row on both sides: the header band and the rows have the list's heights.
    const tarnwick::user::ListMetrics metrics = tarnwick::user::GetListMetrics(list_);
    EXPECT_EQ(header.height(), metrics.headerHeight);
    // visualRect() counts from the top of the viewport, which lies below the header band. Row 0 is
    // therefore at 0 and row 2 at two row heights, with no header height added.
    EXPECT_EQ(Peer().View().visualRect(Index(0)).top(), 0);
    EXPECT_EQ(Peer().View().visualRect(Index(2)).top(), 2 * metrics.rowHeight);
    EXPECT_EQ(Peer().View().visualRect(Index(2)).height(), metrics.rowHeight);

    // Changes to the rows show.
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = const_cast<LPSTR>("renamed.txt");
    // The row to rename travels in the message's WPARAM, and the item only names the column. Row 4
    // is renamed before row 0 is deleted, so the new text must turn up at row 3.
    SendMessageA(list_, LVM_SETITEMTEXTA, 4, reinterpret_cast<LPARAM>(&item));
    SendMessageA(list_, LVM_DELETEITEM, 0, 0);
    Pump();
    EXPECT_EQ(Peer().Model().rowCount(), kDemoRowCount - 1);
    EXPECT_EQ(Shown(3), "renamed.txt");
}

TEST_F(ListTest, SelectionAndFocusFollowTheListBothWays)
{
    LVITEMA state{};
    // The mask names the bits a message may change, and the state gives their new values. Row 1 is
    // only selected while row 3 also takes the focus, so a view that confused the two would show
    // the wrong current row.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED;
    SendMessageA(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list_, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&state));
    Pump();
    EXPECT_EQ(ShownSelection(), (std::set<int>{1, 3}));
    EXPECT_EQ(Peer().View().currentIndex().row(), 3);

    struct Step {
        int row;
        Qt::KeyboardModifiers modifiers;
        std::set<int> selected;
    };
    // The steps build on each other, so their order matters. The Ctrl click on row 4 adds it and
    // makes it the anchor; the Shift click on row 0 then selects everything from 4 back to 0; the
    // last Ctrl click takes row 2 out again.
    const Step steps[] = {
        {2, Qt::NoModifier, {2}},
        {4, Qt::ControlModifier, {2, 4}},
        {0, Qt::ShiftModifier, {0, 1, 2, 3, 4}},
        {2, Qt::ControlModifier, {0, 1, 3, 4}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("a click on row " + std::to_string(step.row));
        ClickRow(step.row, step.modifiers);
        EXPECT_EQ(ModelSelection(), step.selected);
        EXPECT_EQ(ShownSelection(), step.selected);
        EXPECT_EQ(tarnwick::user::GetListFocusRow(list_), step.row);
        EXPECT_EQ(Peer().View().currentIndex().row(), step.row);
    }

    // Keys go to the list through the model as well.
    SendKey(*Peer().View().viewport(), Qt::Key_Down);
    Pump();
    EXPECT_EQ(ModelSelection(), (std::set<int>{3}));
    EXPECT_EQ(ShownSelection(), (std::set<int>{3}));
}

TEST_F(ListTest, ScrollingEitherWayKeepsBothSidesOnTheSameRows)
{
    AddRows(60);
    // One column of 900 pixels gives the horizontal bar a range to move in, as the 60 extra rows
    // do for the vertical one.
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(900, 0));
    QScrollBar& vertical = *Peer().View().verticalScrollBar();
    QScrollBar& horizontal = *Peer().View().horizontalScrollBar();

    SendMessageA(list_, LVM_ENSUREVISIBLE, 40, FALSE);
    Pump();
    const int top = tarnwick::user::GetListTopRow(list_);
    ASSERT_GT(top, 0);
    // The vertical bar counts rows, not pixels, so its value is the index of the top row itself.
    EXPECT_EQ(vertical.value(), top);
    EXPECT_EQ(Peer().View().visualRect(Index(top)).top(), 0) << "the list's top row is the first one shown";

    // From here on the change starts at Qt's scroll bar and the list has to follow, the reverse of
    // LVM_ENSUREVISIBLE above.
    vertical.triggerAction(QAbstractSlider::SliderPageStepSub);
    Pump();
    EXPECT_LT(tarnwick::user::GetListTopRow(list_), top);
    EXPECT_EQ(tarnwick::user::GetListTopRow(list_), vertical.value());

    vertical.triggerAction(QAbstractSlider::SliderToMinimum);
    Pump();
    EXPECT_EQ(tarnwick::user::GetListTopRow(list_), 0);
    EXPECT_EQ(vertical.value(), 0);

    horizontal.triggerAction(QAbstractSlider::SliderPageStepAdd);
    Pump();
    EXPECT_GT(tarnwick::user::GetListScrollX(list_), 0);
    // Unlike the vertical bar, the horizontal one counts in the same pixels as the list's sideways
    // scroll position.
    EXPECT_EQ(tarnwick::user::GetListScrollX(list_), horizontal.value());
}

// Where a person points, the list and the screen name the same row and column: on the header
// band, beyond the last row and the last column, and wherever the list is scrolled to.
TEST_F(ListTest, APointNamesTheSameCellOnBothSidesWhereverTheListIsScrolled)
{
    struct Case {
        const char* name;
        // The total wanted in the list. Rows are added between cases and not removed, so a case
        // must not ask for fewer than the one before it.
        int rows;
        int lastColumnWidth; // pixels
        // How many rows to scroll down from the top. A number past the end, such as 1000, stops at
        // the last page.
        int topRow;
        int scrollX; // pixels
        bool header;
    };
    const Case cases[] = {
        {"few rows in narrow columns", kDemoRowCount, 40, 0, 0, true},
        {"scrolled down", kDemoRowCount + 60, 40, 17, 0, true},
        {"scrolled to the last row and sideways", kDemoRowCount + 60, 900, 1000, 130, true},
        {"scrolled down without a header", kDemoRowCount + 60, 40, 17, 0, false},
    };
    // Read once before the loop, so that each case starts from the original style and a hidden
    // header does not carry over into a later case.
    const auto style = DWORD(GetWindowLongPtrA(list_, GWL_STYLE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowLongPtrA(list_, GWL_STYLE, LONG_PTR(c.header ? style : style | LVS_NOCOLUMNHEADER));
        AddRows(c.rows - tarnwick::user::GetListRowCount(list_));
        SendMessageA(list_, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(c.lastColumnWidth, 0));
        // Read after the style is set, because the header height is part of the metrics and has to
        // be 0 in the case without a header.
        const tarnwick::user::ListMetrics metrics = tarnwick::user::GetListMetrics(list_);
        // LVM_SCROLL moves by a distance, not to a position. The first message overshoots far up
        // and left and stops at the origin; the second then lands where the case wants it, for
        // instance 17 row heights down for top row 17.
        SendMessageA(list_, LVM_SCROLL, WPARAM(-100000), LPARAM(-100000 * metrics.rowHeight));
        SendMessageA(list_, LVM_SCROLL, WPARAM(c.scrollX), LPARAM(c.topRow * metrics.rowHeight));
        Pump();
        // Only whether the list is scrolled down at all is compared, since a topRow of 1000 ends
        // at a smaller row. The sideways position has to match exactly.
        ASSERT_EQ(c.topRow > 0, tarnwick::user::GetListTopRow(list_) > 0);
        ASSERT_EQ(c.scrollX, tarnwick::user::GetListScrollX(list_));
        EXPECT_EQ(Peer().View().verticalScrollBar()->value(), tarnwick::user::GetListTopRow(list_));

        // Points of the view: its header band above, its rows below.
        RowsView& view = Peer().View();
        QWidget& rows = *view.viewport();
        QWidget& band = *view.header()->viewport();
        const int rowsTop = rows.mapTo(&view, QPoint()).y();
        ASSERT_EQ(rowsTop, metrics.headerHeight);
        int cells = 0;
        int nowhere = 0;
        // The grid runs in the view's own coordinates, across the header band and the rows below
        // it. Each point is then mapped into whichever of the two widgets would receive the click.
        for (int y = 0; y < rowsTop + rows.height(); y += 3)
            for (int x = 0; x < rows.width(); x += 5) {
                QWidget& target = y < rowsTop ? band : rows;
                const QPoint at = target.mapFrom(&view, QPoint(x, y));
                if (&target == &band && view.header()->OnDivider(at))
                    continue; // a drag there resizes a column: Qt's, not the list's
                Click(target, at);
                const std::vector<MSG> input = TakeInput();
                ASSERT_FALSE(input.empty());
                LVHITTESTINFO hit{};
                // A mouse message packs client x into the low word of lParam and y into the high
                // word, both signed. Without the casts to short, a coordinate of -1 would be read
                // as 65535.
                hit.pt = {short(LOWORD(DWORD(input[0].lParam))), short(HIWORD(DWORD(input[0].lParam)))};
                SendMessageA(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                // indexAt() wants viewport coordinates, so a point on the header band maps to a
                // negative y and must give no index. That is translated to -1, which the list's
                // hit test reports for both row and column when it finds no cell.
                const QModelIndex shown = view.indexAt(rows.mapFrom(&view, QPoint(x, y)));
                ASSERT_EQ(shown.isValid() ? shown.row() : -1, hit.iItem) << "at " << x << "," << y;
                ASSERT_EQ(shown.isValid() ? shown.column() : -1, hit.iSubItem) << "at " << x << "," << y;
                ++(hit.iItem >= 0 ? cells : nowhere);
            }
        EXPECT_GT(cells, 0);
        EXPECT_GT(nowhere, 0) << "the header band, and past the rows or columns where there is room";
    }
}

TEST_F(ListTest, TheLabelEditorStandsOverItsRowAndReturnEndsTheEditThroughTheModel)
{
    const std::string label(GetListCellText(list_, 2, 0));
    const auto editor = reinterpret_cast<HWND>(SendMessageA(list_, LVM_EDITLABELA, 2, 0));
    ASSERT_NE(editor, nullptr);
    Pump();
    QLineEdit& line = PeerAs<EditPeer>(editor).LineEdit();
    // Ending the edit may delete the line edit. The QPointer then turns null, while the plain
    // reference must not be used once RETURN has been sent and pumped.
    QPointer<QLineEdit> shown = &line;
    ASSERT_TRUE(line.isVisible());
    EXPECT_EQ(line.text().toStdString(), label);
    EXPECT_EQ(line.selectedText(), line.text()) << "the whole label is selected, as the model has it";

    // Over the row's label: where the row shows, in the widget both stand in.
    const QRect row = Peer().View().visualRect(Index(2));
    // geometry() is relative to the line edit's parent and visualRect() to the viewport, so the
    // corner is mapped before comparing. mapTo() requires that parent to be an ancestor of the
    // viewport.
    const QPoint rowTopLeft = Peer().View().viewport()->mapTo(line.parentWidget(), row.topLeft());
    EXPECT_EQ(line.geometry().top(), rowTopLeft.y());
    EXPECT_EQ(line.geometry().left(), rowTopLeft.x());
    EXPECT_EQ(line.geometry().height(), row.height());

    // Emptied here so that the searches further down see only the messages caused by typing and by
    // RETURN.
    Received().clear();
    // The whole label is selected at this point, so the first character typed replaces it and the
    // result is the new text alone.
    Type(line, "short.txt");
    Pump();
    EXPECT_EQ(line.text(), "short.txt");

    SendKey(line, Qt::Key_Return, Qt::NoModifier, "\r");
    Pump();
    EXPECT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
    EXPECT_EQ(GetListCellText(list_, 2, 0), "short.txt");
    EXPECT_EQ(Shown(2), "short.txt");
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    // For a WM_NOTIFY the recorded wParam is compared with the notification code, not with a
    // control's id. For the WM_COMMAND below, its low word is the id of the button.
    const bool ended = std::any_of(Received().begin(), Received().end(), [](const Seen& seen) {
        return seen.message == WM_NOTIFY && seen.wParam == LVN_ENDLABELEDITA;
    });
    EXPECT_TRUE(ended);
    const bool pressedDefault = std::any_of(Received().begin(), Received().end(), [](const Seen& seen) {
        return seen.message == WM_COMMAND && LOWORD(seen.wParam) == IDOK;
    });
    EXPECT_FALSE(pressedDefault) << "RETURN belongs to the editor, not to the default button";
}

TEST_F(ListTest, AClickOnTheSelectedLabelOpensTheEditorOverIt)
{
    // The first click only selects row 1. It takes a second click, on a label that is already
    // selected, to lead to an editor.
    ClickRow(1);
    ASSERT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
    ClickRow(1);
    ASSERT_EQ(tarnwick::user::GetListEditor(list_), nullptr) << "not before the double-click time has passed";
    LetTimePass(GetDoubleClickTime());
    const HWND editor = tarnwick::user::GetListEditor(list_);
    ASSERT_NE(editor, nullptr);
    QLineEdit& line = PeerAs<EditPeer>(editor).LineEdit();
    EXPECT_TRUE(line.isVisible());
    const QRect row = Peer().View().visualRect(Index(1));
    EXPECT_EQ(line.geometry().top(), Peer().View().viewport()->mapTo(line.parentWidget(), row.topLeft()).y());

    SendKey(line, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    Pump();
    EXPECT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
    EXPECT_EQ(Shown(1).toStdString(), std::string(GetListCellText(list_, 1, 0))) << "ESC keeps the label";
}

// How the model ends an edit whose line edit has Qt's focus, each time from its own code: the
// editor's window goes while Qt moves its focus away from that line edit.
enum class Leave { FocusToList, FocusToFolderEdit, DestroyDialog };
// How the editor under test came to be: opened on its own, or opened right after RETURN ended an
// edit on row 1, with no Pump() in between.
enum class Opened { ByEditLabel, AfterReturnOnAnotherRow };

struct LeaveCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    Opened opened;
    Leave leave;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LeaveCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const LeaveCase& each, std::ostream* out)
{
    *out << each.name;
}

class LeaveEditor : public ListTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveEditor, TheModelEndingAnEditFromItsOwnCodeLeavesNoPeerInUse)
{
    const LeaveCase& each = GetParam();
    if (each.opened == Opened::AfterReturnOnAnotherRow) {
        ASSERT_NE(SendMessageA(list_, LVM_EDITLABELA, 1, 0), 0);
        Pump();
        SendKey(PeerAs<EditPeer>(tarnwick::user::GetListEditor(list_)).LineEdit(), Qt::Key_Return, Qt::NoModifier, "\r");
        // The next row's editor opens at once, while Qt still holds the first one's line edit.
    }
    const auto editor = reinterpret_cast<HWND>(SendMessageA(list_, LVM_EDITLABELA, 2, 0));
    ASSERT_NE(editor, nullptr);
    Pump();
    // Held as a QPointer because the widget is expected to be deleted during the test, and the
    // checks below still ask about it.
    QPointer<QLineEdit> line = &PeerAs<EditPeer>(editor).LineEdit();
    // The precondition of every case: if the line edit lacked Qt's focus, closing the editor would
    // not make Qt move the focus away from it.
    ASSERT_TRUE(line->hasFocus()) << "the editor's line edit has Qt's focus, as on the screen";

    switch (each.leave) {
    case Leave::FocusToList:
        SetFocus(list_);
        break;
    case Leave::FocusToFolderEdit:
        SetFocus(Item(tarnwick::test::kDemoEditId));
        break;
    case Leave::DestroyDialog:
        DestroyWindow(dialog_);
        break;
    }
    Pump();
    EXPECT_FALSE(IsWindow(editor));
    // In the cases that destroy the dialog, list_ is a dead handle by now, and the answer still
    // has to be null.
    EXPECT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
    EXPECT_TRUE(line.isNull() || !line->isVisible());
    // Once the dialog is gone, no control of it is left to hold the focus, so this is checked only
    // for the other two ways.
    if (each.leave != Leave::DestroyDialog) {
        const HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(PeerOf(focus).FocusWidget()->hasFocus()) << "Qt's focus follows the model's";
    }
    // What Qt still had to deliver to the editor's widgets, deleted or not, reaches nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.isNull());
}

// Each of the three ways to leave is paired with each of the two ways the editor was opened, which
// makes six cases.
INSTANTIATE_TEST_SUITE_P(Ways, LeaveEditor,
    ::testing::Values(LeaveCase{"FocusToTheList", Opened::ByEditLabel, Leave::FocusToList},
                      LeaveCase{"FocusToAnotherControl", Opened::ByEditLabel, Leave::FocusToFolderEdit},
                      LeaveCase{"DialogDestroyed", Opened::ByEditLabel, Leave::DestroyDialog},
                      LeaveCase{"AfterReturnFocusToTheList", Opened::AfterReturnOnAnotherRow, Leave::FocusToList},
                      LeaveCase{"AfterReturnFocusToAnotherControl", Opened::AfterReturnOnAnotherRow,
                                Leave::FocusToFolderEdit},
                      LeaveCase{"AfterReturnDialogDestroyed", Opened::AfterReturnOnAnotherRow, Leave::DestroyDialog}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The demo dialog's procedure, with the first row's label coloured through custom drawing.
WNDPROC g_demoProcedure = nullptr;
// Also expected as QColor(230, 0, 0) in the model's data, and clearly inside the limits by which
// the test counts a pixel as red; change them together.
constexpr COLORREF kOwnerRed = RGB(230, 0, 0);

// Custom drawing is a conversation in stages. The answer at the first stage asks to be told of
// each item, the answer for an item asks to be told of each of its cells, and only then can a
// single cell be coloured. If either answer is dropped, the cell stage is not reached. All other
// messages go on to the dialog's own procedure.
LRESULT ColouringProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY; for other
    // messages it must not be dereferenced.
    if (message == WM_NOTIFY && header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return CDRF_NOTIFYSUBITEMDRAW;
        // At the cell stage dwItemSpec is the row and iSubItem the column, so only the label of
        // row 0 changes colour.
        if (draw->nmcd.dwItemSpec == 0 && draw->iSubItem == 0) {
            draw->clrText = kOwnerRed;
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    return CallWindowProcA(g_demoProcedure, window, message, wParam, lParam);
}

} // namespace

// The owner's colour shows on the screen; on a selected row only while the list has not the
// focus, as the highlight's own text colour is used while it has.
TEST_F(ListTest, CellsShowTheOwnersTextColourAndASelectedRowItsOwnColoursWithoutTheFocus)
{
    // The parent is the window to hook, since a list sends its notifications there. The call
    // returns the previous procedure, which is kept for passing messages on and for putting back
    // at the end.
    g_demoProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetParent(list_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColouringProcedure)));
    // Counts the red pixels of the first cell as the viewport really paints it, after pumping. The
    // limits leave room for smoothed glyph edges: the owner's red mixed with a quarter of white is
    // about (236, 64, 64) and still counts, while an even mix, about (242, 127, 127), does not.
    const auto redPixels = [this] {
        Pump();
        const QRect cell = Peer().View().visualRect(Index(0, 0));
        const QImage shown = Peer().View().viewport()->grab().toImage();
        int red = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                red += pixel.red() > 150 && pixel.green() < 80 && pixel.blue() < 80 ? 1 : 0;
            }
        return red;
    };
    EXPECT_EQ(Peer().Model().data(Index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(230, 0, 0));
    // A cell the owner left alone gives no colour at all, not a default one.
    EXPECT_FALSE(Peer().Model().data(Index(1, 0), Qt::ForegroundRole).isValid());

    struct Case {
        const char* name;
        bool selected;
        bool listFocused;
        bool red;
    };
    const Case cases[] = {
        {"a row not selected", false, true, true},
        {"the selected row of the focused list", true, true, false},
        {"the selected row of a list without the focus", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the focus back on the list, so the third case, which moves it to
        // the edit control, leaves nothing behind for one that follows.
        SetFocus(list_);
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED;
        state.state = c.selected ? LVIS_SELECTED : 0;
        SendMessageA(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        if (!c.listFocused)
            SetFocus(Item(tarnwick::test::kDemoEditId));
        EXPECT_EQ(redPixels() > 0, c.red);
    }
    // The checks above are expectations, which do not leave the test early, so the dialog gets its
    // procedure back even when one fails.
    SetWindowLongPtrA(GetParent(list_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_demoProcedure));
}

namespace {

// Texts whose widths in a real font do not add up character by character: kerning pairs,
// ligatures, narrow and wide letters, and characters of two, three and four bytes.
TEST_F(ListTest, AutosizeFitsTheWidestTextAsTheFontShapesIt)
{
    const std::vector<std::string> texts = {
        "AVAVAVAVAVAVAVAVAVAV", "To To To To To Ty Ty", "WWWWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "office affine ffi ffl", "LTAVYLTAVYLTAVYLTAVY", "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "\xF0\x9F\x98\x80\xF0\x9F\xA6\x80 emoji", "mmmmmmmmmmmmmmmmmm.txt", "r.t.f.j.l.i.r.t.f.j.l.i.r.t.f",
    };
    // The demo's own rows go first, so that row n holds texts[n] and nothing else influences the
    // width.
    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    for (int row = 0; row < int(texts.size()); ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>(texts[std::size_t(row)].c_str());
        SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The font the list itself uses; measuring with another one would give other widths.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0));
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, int(tarnwick::gdi::MeasureText(font, text).cx));
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    EXPECT_EQ(SendMessageA(list_, LVM_GETCOLUMNWIDTH, 0, 0), widest + 12);
    // Rows go from the end, so the rest still match the start of texts. The first pass deletes row
    // 9 and compares with the widest of rows 0 to 8. The column has to shrink when its widest text
    // goes, which a remembered maximum would get wrong. Row 0 stays, so an empty list is not
    // measured.
    for (int row = int(texts.size()) - 1; row > 0; --row) {
        SCOPED_TRACE(texts[std::size_t(row)]);
        int others = 0;
        for (int each = 0; each < row; ++each)
            others = std::max(others, int(tarnwick::gdi::MeasureText(font, texts[std::size_t(each)]).cx));
        SendMessageA(list_, LVM_DELETEITEM, WPARAM(row), 0);
        SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
        EXPECT_EQ(SendMessageA(list_, LVM_GETCOLUMNWIDTH, 0, 0), others + 12) << "once the last row is gone";
    }
}

// The rows area settles at every height, row count and column width: the scroll bars show where
// the list reckons them, and the view shows as many whole rows as the list. A view that let its
// scroll bars follow its own ranges made them appear and vanish in turn, endlessly, when the rows
// just filled the list.
TEST_F(ListTest, TheScrollBarsSettleWhereTheListPutsThemAtEverySizeAndRowCount)
{
    const tarnwick::user::ListMetrics metrics = tarnwick::user::GetListMetrics(list_);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    RECT window{};
    RECT client{};
    GetWindowRect(list_, &window);
    GetClientRect(list_, &client);
    // What the window's border adds to its client area. SetWindowPos() takes the outer size, so
    // this is added to each client size wanted below.
    const int edgeX = (window.right - window.left) - client.right;
    const int edgeY = (window.bottom - window.top) - client.bottom;
    const int clientWidth = client.right;

    // Narrow columns total 120 pixels. FillToTheEdge lets the last column take the width that is
    // left. Wide makes the last column alone 50 pixels wider than the client area, so a horizontal
    // bar is needed at any height.
    enum class Columns { Narrow, FillToTheEdge, Wide };
    RowsView& view = Peer().View();
    for (const Columns columns : {Columns::Narrow, Columns::FillToTheEdge, Columns::Wide})
        for (const int fit : {1, 2, 3, 5})
            for (const int spare : {0, 1, metrics.rowHeight - 1, barHeight, barHeight - 1}) {
                // The spare pixels sit on the edges where a row is won or lost. With a horizontal
                // bar showing, a spare of exactly barHeight leaves room for fit whole rows, and
                // one pixel less leaves room for only fit - 1.
                const int clientHeight = metrics.headerHeight + fit * metrics.rowHeight + spare;
                SetWindowPos(list_, nullptr, 0, 0, clientWidth + edgeX, clientHeight + edgeY, SWP_NOMOVE | SWP_NOZORDER);
                SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
                // Rows come one at a time, as a search finds them.
                for (int rows = 0; rows <= 2 * (fit + 1) + 1; ++rows) {
                    SCOPED_TRACE(testing::Message() << "columns " << int(columns) << ", " << clientHeight
                                                    << " px high, " << rows << " rows");
                    // The first pass checks the empty list and each later one adds a single row,
                    // so the list holds exactly as many rows as the counter says. With fit at 2
                    // that runs from 0 to 7.
                    if (rows > 0)
                        AddRows(1);
                    // Set again after every row, so the column that fills the edge is reckoned
                    // anew each time, whether or not a vertical bar has come to take part of the
                    // width.
                    for (int column = 0; column < 3; ++column)
                        if (columns == Columns::FillToTheEdge)
                            SendMessageA(list_, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
                        else
                            SendMessageA(list_, LVM_SETCOLUMNWIDTH, column,
                                         MAKELPARAM(columns == Columns::Wide && column == 2 ? clientWidth + 50 : 40, 0));
                    Pump();

                    const int perPage = int(SendMessageA(list_, LVM_GETCOUNTPERPAGE, 0, 0));
                    int total = 0;
                    for (int column = 0; column < 3; ++column)
                        total += int(SendMessageA(list_, LVM_GETCOLUMNWIDTH, column, 0));
                    // The vertical bar is decided first because it takes width from the columns.
                    // In a client area 300 wide with a bar of 17, columns totalling 290 fit while
                    // the rows do, but need a horizontal bar once the vertical one leaves only
                    // 283.
                    const bool vertical = rows > perPage;
                    const bool horizontal = total > clientWidth - (vertical ? barWidth : 0);
                    EXPECT_EQ(view.verticalScrollBar()->isVisible(), vertical);
                    EXPECT_EQ(view.horizontalScrollBar()->isVisible(), horizontal);
                    EXPECT_EQ(view.viewport()->width(), clientWidth - (vertical ? barWidth : 0));
                    EXPECT_EQ(view.viewport()->height() / metrics.rowHeight, perPage);
                    // perPage came from the list and decided the vertical bar above. Here it is
                    // worked out independently from the heights, so the list cannot merely agree
                    // with itself.
                    EXPECT_EQ(perPage, (clientHeight - metrics.headerHeight - (horizontal ? barHeight : 0)) / metrics.rowHeight);
                }
            }
}

} // namespace
