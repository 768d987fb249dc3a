/*
 * Checks what an assistive program reads from the Qt side of the emulated Windows controls: a list
 * as a table, an edit field with its label, a group box as a list's caption, and an open menu. The
 * tests change the controls through Windows messages and calls or through keys, pump the pending
 * work, and then query Qt's accessible interfaces for the widgets behind the window handles. The
 * parameterized tests cover the smallest replacement that turns one field text into another.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/controls_p.h"
#include "platform/qt/list_p.h"
#include "platform/user/input.h"
#include "platform/user/listview.h"
#include "platform/user/menu.h"
#include "tests/platform/qt/demo_dialog.h"

#include <QAccessible>
#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using tarnwick::qt::EditPeer;
using tarnwick::qt::ListPeer;
using tarnwick::test::kDemoEditId;
using tarnwick::test::kDemoLabelId;
using tarnwick::test::kDemoListId;
using tarnwick::test::kDemoRowCount;
using tarnwick::test::QtTest;

namespace {

// The owner says what the red Length of the third row means.
INT_PTR TipProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_GETINFOTIPA) {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lParam);
        // Indexes count from zero, so this is the third row's second column. For other cells the
        // text buffer is left as it came, and the table test expects them to have no description.
        if (tip->iItem == 2 && tip->iSubItem == 1)
            std::snprintf(tip->pszText, std::size_t(tip->cchTextMax), "over the limit");
        return TRUE;
    }
    return QtTest::RecordingProcedure(dialog, message, wParam, lParam);
}

// Opens the demo dialog with TipProcedure as its owner and fills its list before each test, so
// every test starts from the same kDemoRowCount rows.
class AccessibleTest : public QtTest {
protected:
    void SetUp() override
    {
        Open(tarnwick::test::DemoDialogTemplate(), TipProcedure);
        list_ = Item(kDemoListId);
        tarnwick::test::FillDemoList(list_);
        Pump();
    }

    ListPeer& List() { return PeerAs<ListPeer>(list_); }
    // Qt keeps one interface for an object and owns it, so repeated calls can be compared by
    // pointer and the result must not be deleted.
    QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(&List().View()); }
    // The text the view displays for a cell, which its accessible name has to match.
    QString Shown(int row, int column)
    {
        return List().Model().data(List().Model().index(row, column), Qt::DisplayRole).toString();
    }

    HWND list_ = nullptr;
};

TEST_F(AccessibleTest, TheListReadsAsATableOfItsRowsUnderItsColumnHeaders)
{
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), kDemoRowCount);
    ASSERT_EQ(grid->columnCount(), 3);
    // The column headers count as a first row of children, hence one row more than the list holds.
    ASSERT_EQ(table->childCount(), 3 * (kDemoRowCount + 1));

    const std::vector<tarnwick::user::ListColumn> columns = tarnwick::user::GetListColumns(list_);
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* header = table->child(column);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(header->text(QAccessible::Name).toStdString(), columns[std::size_t(column)].header);
    }
    for (int index = 3; index < table->childCount(); ++index) {
        SCOPED_TRACE(index);
        // Children run row by row after the three headers. Index 3 is row 0, column 0; index 10
        // gives 10 / 3 - 1 = 2 and 10 % 3 = 1, the cell that TipProcedure describes.
        const int row = index / 3 - 1;
        const int column = index % 3;
        QAccessibleInterface* cell = table->child(index);
        ASSERT_NE(cell, nullptr);
        // The child list and the grid must hand out the same interface for a cell, not two equal
        // ones.
        EXPECT_EQ(cell, grid->cellAt(row, column));
        EXPECT_EQ(table->indexOfChild(cell), index);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), Shown(row, column));
        EXPECT_EQ(cell->parent(), table);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0), table->child(column));
        // What the owner says a cell means is its description; the others have none.
        EXPECT_EQ(cell->text(QAccessible::Description), row == 2 && column == 1 ? "over the limit" : "");
        // A point on the cell, on the screen, is the cell.
        const QRect place = cell->rect();
        // Only the first cells are tried by position, and a cell without a visible rectangle has
        // no point to ask about.
        if (row < 3 && column < 2 && !place.isEmpty()) {
            EXPECT_EQ(table->childAt(place.center().x(), place.center().y()), cell);
        }
    }
    // One past the last child is answered with null.
    EXPECT_EQ(table->child(table->childCount()), nullptr);
}

// A reader asks the list where its focus is as the focus moves (Qt tells it of each move only
// on a desktop's accessibility bus, which the end-to-end run reads).
TEST_F(AccessibleTest, TheFocusedRowIsTheListsFocusedChildWhileTheListHasTheFocus)
{
    // The focus has to be on the list first, as both the arrow keys and the focused state checked
    // below depend on it.
    SetFocus(list_);
    Pump();
    ASSERT_TRUE(List().View().hasFocus());
    for (int move = 0; move < 3; ++move) {
        SCOPED_TRACE(move);
        SendKey(List().View(), Qt::Key_Down);
        Pump();
        // The row comes from the list control itself, so the test does not assume which row the
        // first Down reaches.
        const int row = tarnwick::user::GetListFocusRow(list_);
        QAccessibleInterface* focused = Table()->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, Table()->tableInterface()->cellAt(row, 0));
        EXPECT_TRUE(focused->state().focused);
        EXPECT_TRUE(focused->state().selected);
        EXPECT_FALSE(Table()->tableInterface()->cellAt(row, 1)->state().focused) << "a row is told as its first cell";
        EXPECT_TRUE(Table()->tableInterface()->isRowSelected(row));
        EXPECT_EQ(Table()->tableInterface()->selectedRows(), QList<int>{row});
    }
    // The row stays the list's focus row after the edit takes the focus, but its cell must stop
    // reporting itself as focused.
    const int row = tarnwick::user::GetListFocusRow(list_);
    SetFocus(Item(kDemoEditId));
    Pump();
    EXPECT_FALSE(Table()->tableInterface()->cellAt(row, 0)->state().focused) << "the list no longer has the focus";
}

TEST_F(AccessibleTest, CellsReadBeforeTheListIsFilledAgainGoWithTheOldRows)
{
    QAccessibleInterface* table = Table();
    QAccessibleInterface* last = table->tableInterface()->cellAt(kDemoRowCount - 1, 0);
    ASSERT_NE(last, nullptr);
    // The id is kept because the interface behind the pointer goes away with its row. Looking up
    // an id afterwards is allowed and gives null, while the old pointer must not be touched.
    const QAccessible::Id lastId = QAccessible::uniqueId(last);

    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // The field is not const because the same structure also receives text; inserting only reads
    // it. The zeroed iItem puts the row at index 0.
    item.pszText = const_cast<LPSTR>("only row");
    SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    Pump();

    EXPECT_EQ(table->tableInterface()->rowCount(), 1);
    // The table object outlives the refill, and the old last row is now beyond its single row.
    EXPECT_EQ(table->tableInterface()->cellAt(kDemoRowCount - 1, 0), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(lastId), nullptr) << "a cell of a row that is gone is still kept";
    ASSERT_NE(table->tableInterface()->cellAt(0, 0), nullptr);
    EXPECT_EQ(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), "only row");
}

TEST_F(AccessibleTest, AFieldIsNamedByTheLabelBeforeIt)
{
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(&WidgetOf(Item(kDemoLabelId)));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&PeerAs<EditPeer>(Item(kDemoEditId)).LineEdit());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name), "Folder:") << "the mnemonic's & is not read";
    EXPECT_EQ(field->text(QAccessible::Name), "Folder:");
    // The relation leads from the field to its label and must name the very interface queried for
    // the label, so a reader can move between them.
    const auto labels = field->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, label);
    EXPECT_TRUE(field->state().focusable);
    EXPECT_FALSE(label->state().focusable);
}

TEST_F(AccessibleTest, AnOpenMenuIsAPopUpMenuWhoseHighlightIsTheFocus)
{
    // TrackPopupMenu does not return until the menu closes, so the checks are handed to
    // WhenWaiting beforehand and run while the menu is open.
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Rename\tF2");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 2, "&Shorten");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 3, "Copy &full path");
    // Set at the end of the last callback. Without it the test could pass although the checks
    // inside the menu had not run.
    bool looked = false;
    HWND open = nullptr;
    // Runs once the model has handled the keys given before it.
    std::function<void()> afterKeys = [&] {
        // While keys are still being handled, the function queues itself again and leaves the
        // checks for the next turn. It needs a name for that, and it stays alive because
        // TrackPopupMenu returns before the test's locals go.
        if (tarnwick::qt::DisplayState::ModelHasWork()) {
            WhenWaiting(afterKeys);
            return;
        }
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&WidgetOf(open));
        // The first Down lands on child 0. The second skips the greyed child 1 and the separator
        // at 2, so the highlight, and with it the focus, is on child 3.
        EXPECT_EQ(popup->focusChild(), popup->child(3));
        EXPECT_TRUE(popup->child(3)->state().focused);
        EXPECT_FALSE(popup->child(0)->state().focused);
        looked = true;
        // Escape closes the menu without a choice, which lets TrackPopupMenu return.
        SendKey(WidgetOf(open), Qt::Key_Escape);
    };
    WhenWaiting([&] {
        // Stored outside the callback, since afterKeys needs the same window later.
        open = tarnwick::user::GetOpenMenuWindow();
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&WidgetOf(open));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
        ASSERT_EQ(popup->childCount(), 4);
        // The separator counts as a child with an empty name. In the names the & is dropped and
        // the part after the tab is left out; that part is read as the accelerator instead.
        const std::vector<std::pair<QAccessible::Role, QString>> items{
            {QAccessible::MenuItem, "Rename"}, {QAccessible::MenuItem, "Shorten"},
            {QAccessible::Separator, ""}, {QAccessible::MenuItem, "Copy full path"}};
        for (int index = 0; index < 4; ++index) {
            QAccessibleInterface* item = popup->child(index);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->role(), items[std::size_t(index)].first);
            EXPECT_EQ(item->text(QAccessible::Name), items[std::size_t(index)].second);
            EXPECT_EQ(popup->indexOfChild(item), index);
        }
        EXPECT_EQ(popup->child(0)->text(QAccessible::Accelerator), "F2");
        EXPECT_TRUE(popup->child(1)->state().disabled);
        EXPECT_EQ(popup->focusChild(), nullptr) << "no item is highlighted yet";
        // Down highlights the first item, and Down again passes the greyed one by.
        tarnwick::input::PressKey(VK_DOWN);
        tarnwick::input::PressKey(VK_DOWN);
        WhenWaiting(afterKeys);
    });
    // With TPM_RETURNCMD the result is the chosen command's id, and 0 means that nothing was
    // chosen.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, dialog_, nullptr), 0);
    DestroyMenu(menu);
    EXPECT_TRUE(looked);
}

// A field whose text the model changes: a reader hears only what changed, not the whole text
// going and coming back, when the field is told only of that.
struct TextChange {
    const char* name;
    QString before;
    QString after;
    // Start and removed count UTF-16 units, as QString does, so a character outside the first
    // plane counts as two.
    qsizetype start;
    qsizetype removed;
    QString inserted;
};

// QtTest is already a test fixture, so only the parameter interface is added to it; TestWithParam
// would bring in a second Test base.
class FieldTextTest : public QtTest, public ::testing::WithParamInterface<TextChange> {};

TEST_P(FieldTextTest, OnlyWhatChangedIsReplaced)
{
    const TextChange& change = GetParam();
    // The span is checked by itself first, then applied to a real field, which must end up holding
    // the whole new text.
    const EditPeer::TextSpan span = EditPeer::ChangedSpan(change.before, change.after);
    EXPECT_EQ(span.start, change.start);
    EXPECT_EQ(span.removed, change.removed);
    EXPECT_EQ(span.inserted, change.inserted);

    QLineEdit edit;
    edit.setText(change.before);
    EditPeer::ReplaceChanged(edit, change.after);
    EXPECT_EQ(edit.text(), change.after);
}

// In "name.txt" to "names.txt" the first four units and the last four match, which leaves nothing
// removed and "s" inserted at 4. In a run such as "aaa" the deletion is placed at its end, at 2,
// and an unchanged text gives an empty span at its length. For the two characters that differ in
// their second half, the span starts at 1, before the whole pair, rather than at 2 inside it.
INSTANTIATE_TEST_SUITE_P(
    Changes, FieldTextTest,
    ::testing::Values(TextChange{"ALetterTypedAtTheEnd", "ab", "abc", 2, 0, "c"},
                      TextChange{"ALetterTypedInTheMiddle", "name.txt", "names.txt", 4, 0, "s"},
                      TextChange{"ALetterDeleted", "abc", "ac", 1, 1, ""},
                      TextChange{"ASelectionTypedOver", "0", "2", 0, 1, "2"},
                      TextChange{"TheFirstLetter", "", "x", 0, 0, "x"},
                      TextChange{"EverythingDeleted", "all of it", "", 0, 9, ""},
                      TextChange{"OneOfARunDeleted", "aaa", "aa", 2, 1, ""},
                      TextChange{"Unchanged", "same", "same", 4, 0, ""},
                      // Two characters outside the first plane that differ only in their second half.
                      TextChange{"ACharacterOfTwoHalves", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"),
                                 QString::fromUtf8("a\xF0\x9F\x98\x81" "b"), 1, 2, QString::fromUtf8("\xF0\x9F\x98\x81")},
                      // The same first half, then a different character: the pair is not split.
                      TextChange{"APairAfterTheSameFirstHalf", QString::fromUtf8("\xF0\x9F\x98\x80"),
                                 QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x81"), 2, 0,
                                 QString::fromUtf8("\xF0\x9F\x98\x81")}),
    [](const ::testing::TestParamInfo<TextChange>& info) { return std::string(info.param.name); });

} // namespace

// A list is named by the caption just before it, as a field is by its label, and the name
// follows the caption's text; a list after anything else has no name of its own.
TEST_F(QtTest, TheListIsNamedByTheCaptionBeforeIt)
{
    constexpr int kCaptionId = 1100;
    constexpr int kCaptionedListId = 1101;
    constexpr int kBareListId = 1102;
    // Only the controls are replaced; everything else about the dialog comes from the demo
    // template.
    DialogTemplate dialog = tarnwick::test::DemoDialogTemplate();
    // The order of the items decides the names: the group box comes just before the first list,
    // and the Search button just before the second.
    dialog.items = {
        {kCaptionId, "Button", " Found &files ", 7, 7, 266, 60, BS_GROUPBOX | WS_VISIBLE, 0},
        {kCaptionedListId, "SysListView32", "", 14, 18, 252, 44, LVS_REPORT | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
         WS_EX_CLIENTEDGE},
        {IDOK, "Button", "&Search", 223, 72, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
        {kBareListId, "SysListView32", "", 7, 90, 266, 40, LVS_REPORT | WS_BORDER | WS_TABSTOP | WS_VISIBLE, WS_EX_CLIENTEDGE},
    };
    Open(dialog, RecordingProcedure);
    Pump();
    // Queries the interface anew on each use, so the checks after the caption changes read the
    // current name.
    auto table = [this](int id) { return QAccessible::queryAccessibleInterface(&PeerAs<ListPeer>(Item(id)).View()); };
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(&WidgetOf(Item(kCaptionId)));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(table(kCaptionedListId), nullptr);
    // The caption's outer spaces and its & are left out of the name.
    EXPECT_EQ(table(kCaptionedListId)->text(QAccessible::Name), "Found files");
    const auto labels = table(kCaptionedListId)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, caption);

    // Only the caption's window text changes here. The list is not told, yet its name must follow.
    SetWindowTextA(Item(kCaptionId), " Found files: 1,204 (3 still over the limit) ");
    Pump();
    EXPECT_EQ(table(kCaptionedListId)->text(QAccessible::Name), "Found files: 1,204 (3 still over the limit)");

    EXPECT_EQ(table(kBareListId)->text(QAccessible::Name), "") << "a button is no caption";
    EXPECT_TRUE(table(kBareListId)->relations(QAccessible::Label).isEmpty());
}
