/*
 * Checks the list control's rows, columns, column widths, redraw handling, selection and focus by
 * sending it the standard list-view messages and simulated keys and clicks. Open builds the dialog
 * with three columns and fills a row per name; a test then changes the list and reads it back
 * through the fixture's helpers. Tables of cases cover inserting, autosizing, key navigation and
 * clicking. Expected widths and positions are worked out from fixed headless font metrics and from
 * the fixture's column widths of 120, 50 and 150, so changing either means recomputing them.
 */
#include "tests/platform/listview/listview_fixture.h"

#include "platform/gdi/font.h"
#include "platform/gdi/stock.h"

#include <ostream>

using tarnwick::input::kControl;
using tarnwick::input::kNoModifiers;
using tarnwick::input::kShift;
using tarnwick::test::ListViewTest;

namespace {

// Names(3) gives "file0.txt", "file1.txt" and "file2.txt". The common first letter matters to the
// case that types a letter to find a row.
std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int row = 0; row < count; ++row)
        names.push_back("file" + std::to_string(row) + ".txt");
    return names;
}

// Rows, columns and texts.

struct InsertCase {
    const char* name;
    std::vector<std::pair<int, std::string>> inserts; // index asked for, label
    // What each insert returned: the index where the row really landed, or -1 when it was refused.
    std::vector<int> results;
    std::vector<std::string> labels;
};

void PrintTo(const InsertCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ListRowsTest : public ListViewTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ListRowsTest, RowsLandAtTheIndexAskedFor)
{
    Open();
    std::vector<int> results;
    for (const auto& [index, label] : GetParam().inserts)
        results.push_back(Insert(index, label));
    EXPECT_EQ(results, GetParam().results);
    EXPECT_EQ(Labels(), GetParam().labels);
}

// Index 7 in a list of one row lands at 1, the end. Index -1 returns -1 and leaves the list as it
// was. An insert at an occupied index pushes that row and those after it down.
INSTANTIATE_TEST_SUITE_P(Inserts, ListRowsTest,
    ::testing::Values(
        InsertCase{"AppendedAtTheCount", {{0, "a"}, {1, "b"}, {2, "c"}}, {0, 1, 2}, {"a", "b", "c"}},
        InsertCase{"AtTheFront", {{0, "a"}, {0, "b"}}, {0, 0}, {"b", "a"}},
        InsertCase{"IntoTheMiddle", {{0, "a"}, {1, "b"}, {1, "x"}}, {0, 1, 1}, {"a", "x", "b"}},
        InsertCase{"PastTheEndAppends", {{0, "a"}, {7, "b"}}, {0, 1}, {"a", "b"}},
        InsertCase{"NegativeIsRefused", {{0, "a"}, {-1, "b"}}, {0, -1}, {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, TextsAreWholeWhenTheBufferAllowsAndCutOtherwise)
{
    Open({"short"});
    const std::string longName(300, 'n');
    ASSERT_TRUE(SetText(0, 0, longName));
    EXPECT_EQ(Text(0), longName) << "longer than a path buffer, still whole";

    char small[10];
    LVITEMA item{};
    item.pszText = small;
    item.cchTextMax = sizeof small;
    // A buffer of 10 takes 9 bytes and the terminator, and the result counts the bytes without the
    // terminator.
    EXPECT_EQ(SendMessageA(list_, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 9);
    EXPECT_EQ(std::string(small), "nnnnnnnnn");

    // Fill wrote the length of "short" here; changing the label afterwards leaves the other cells
    // of the row alone.
    EXPECT_EQ(Text(0, 1), "5");
    EXPECT_EQ(Text(0, 2), "C:\\Data\\");
    EXPECT_TRUE(SetText(0, 1, "300"));
    EXPECT_EQ(Text(0, 1), "300");
    EXPECT_FALSE(SetText(0, 3, "x")) << "no column shows cell 3";
    EXPECT_FALSE(SetText(1, 0, "x")) << "no row 1";
    EXPECT_EQ(tarnwick::user::GetListCellText(list_, 0, 2), "C:\\Data\\");
}

TEST_F(ListViewTest, DeletingAllRowsForgetsFocusAndSelection)
{
    Open(Names(3));
    ClickCell(1);
    ASSERT_EQ(Focused(), 1);
    EXPECT_TRUE(SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Focused(), -1);
    EXPECT_EQ(SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // The emptied list has to take rows again from index 0.
    EXPECT_EQ(Insert(0, "again"), 0);
    EXPECT_EQ(Labels(), std::vector<std::string>{"again"});
}

TEST_F(ListViewTest, ColumnsKeepTheirHeadersAlignmentAndCells)
{
    Open();
    const auto columns = tarnwick::user::GetListColumns(list_);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].header, "Name");
    EXPECT_EQ(columns[1].header, "Length");
    EXPECT_EQ(columns[1].format, LVCFMT_RIGHT);
    EXPECT_EQ(columns[2].format, LVCFMT_LEFT);
    EXPECT_EQ(columns[2].subItem, 2);
    // An exact comparison: the list asks for arrows and characters to move and search with, but
    // not for all keys, so RETURN, ESC and TAB stay with the dialog.
    EXPECT_EQ(SendMessageA(list_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// Column sizing, with the headless metrics: 7 pixels a byte, 6 pixels of margin each side.

struct AutosizeCase {
    const char* name;
    std::vector<std::string> labels;
    int width; // LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER
    int expected;
};

void PrintTo(const AutosizeCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ListAutosizeTest : public ListViewTest, public ::testing::WithParamInterface<AutosizeCase> {};

TEST_P(ListAutosizeTest, FitsTheWidestOfHeaderAndCells)
{
    Open(GetParam().labels);
    // The width travels as 16 bits in the low word, so a negative constant such as -2 arrives as
    // 0xFFFE and has to be read as signed. Other tests here pass the constant as the whole LPARAM,
    // and both forms must work.
    EXPECT_TRUE(SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(WORD(GetParam().width), 0)));
    EXPECT_EQ(ColumnWidth(0), GetParam().expected);
}

// "Name" needs 4 * 7 + 12 = 40 pixels, ten letters need 82 and "ab" needs 26. LVSCW_AUTOSIZE
// ignores the header, so there the column becomes narrower than its own title.
INSTANTIATE_TEST_SUITE_P(Widths, ListAutosizeTest,
    ::testing::Values(
        AutosizeCase{"HeaderWiderThanCells", {"ab", "c"}, LVSCW_AUTOSIZE_USEHEADER, 4 * 7 + 12},
        AutosizeCase{"CellsWiderThanHeader", {"ab", "abcdefghij"}, LVSCW_AUTOSIZE_USEHEADER, 10 * 7 + 12},
        AutosizeCase{"CellsOnlyWithoutTheHeader", {"ab"}, LVSCW_AUTOSIZE, 2 * 7 + 12},
        AutosizeCase{"NoRowsFitsTheHeader", {}, LVSCW_AUTOSIZE_USEHEADER, 4 * 7 + 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, AColumnShrinksWhenItsWidestCellNarrowsOrGoes)
{
    // Labels of 20, 10 and 2 bytes need 152, 82 and 26 pixels. First the widest is replaced by a
    // short one, then the next is deleted, so a maximum that could only grow would fail at both
    // steps.
    Open({"abcdefghijklmnopqrst", "abcdefghij", "ab"});
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    EXPECT_EQ(ColumnWidth(0), 20 * 7 + 12);
    SetText(0, 0, "a");
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    EXPECT_EQ(ColumnWidth(0), 10 * 7 + 12);
    SendMessageA(list_, LVM_DELETEITEM, 1, 0);
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    EXPECT_EQ(ColumnWidth(0), 2 * 7 + 12);
}

TEST_F(ListViewTest, ANewFontMeasuresTheCellsAgain)
{
    Open({"abcdefghij"});
    const LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("MS Shell Dlg", 16);
    const HFONT font = CreateFontIndirectA(&logFont);
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    const int byteWidth = int(tarnwick::gdi::MeasureText(font, "a").cx);
    // Confirms that the new font differs from the default 7 pixels a byte; otherwise widths kept
    // from the old font would pass the next check. The column comes to 10 * 13 + 12 = 142.
    EXPECT_EQ(byteWidth, 13);
    EXPECT_EQ(ColumnWidth(0), 10 * byteWidth + 12);
    // The list uses the font without owning it, so it is put back to its default before the font
    // is deleted.
    SendMessageA(list_, WM_SETFONT, 0, FALSE);
    DeleteObject(font);
}

TEST_F(ListViewTest, WithRedrawOffAFillIsShownOnceWhenRedrawComesBack)
{
    Open();
    // Opening the dialog causes changes of its own, which are run and discarded so that the counts
    // below start at zero.
    Drain();
    driver_.ClearChanges();
    // Counts content changes of the list alone, leaving out other windows and other kinds of
    // change.
    auto contentChanges = [this] {
        int count = 0;
        for (const auto& seen : driver_.Changes())
            count += seen.window == list_ && seen.change == tarnwick::display::WindowChange::Content ? 1 : 0;
        return count;
    };
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    for (int row = 0; row < 3; ++row) {
        Insert(row, "row " + std::to_string(row));
        SetText(row, 1, "12");
    }
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    RECT update{};
    EXPECT_EQ(contentChanges(), 0);
    EXPECT_FALSE(GetUpdateRect(list_, &update, FALSE)) << "nothing to paint while drawing is off";

    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    // Three inserts, three cell texts and a new column width add up to a single change.
    EXPECT_EQ(contentChanges(), 1);
    EXPECT_TRUE(GetUpdateRect(list_, &update, FALSE));
    EXPECT_EQ(ColumnWidth(0), 5 * 7 + 12) << "the rows and their widths are all there";

    driver_.ClearChanges();
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(contentChanges(), 0) << "nothing changed, nothing to show";
}

TEST_F(ListViewTest, TheLastColumnFillsTheRestOfTheClientWidth)
{
    Open({"a.txt"});
    RECT client{};
    GetClientRect(list_, &client);
    // The order matters: the last column takes what the first two leave, so their widths must be
    // settled before it is sized.
    for (int column = 0; column < 3; ++column)
        SendMessageA(list_, LVM_SETCOLUMNWIDTH, WPARAM(column), LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(ColumnWidth(0), 5 * 7 + 12) << "\"a.txt\" is wider than \"Name\"";
    EXPECT_EQ(ColumnWidth(1), 6 * 7 + 12) << "\"Length\" is wider than \"5\"";
    EXPECT_EQ(ColumnWidth(2), client.right - ColumnWidth(0) - ColumnWidth(1));

    // A folder wider than the rest keeps its own width.
    SetText(0, 2, std::string(60, 'f'));
    // Sixty bytes need 432 pixels, more than the remaining width, so here the text decides and not
    // the space left over.
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(ColumnWidth(2), 60 * 7 + 12);

    // With more rows than fit, the vertical scroll bar takes its width from the rest.
    SetText(0, 2, "C:\\");
    // Twenty rows exceed the six that fit and bring up the vertical scroll bar. The client width
    // was read before that, which is why the bar's width is subtracted below.
    for (int row = 1; row < 20; ++row)
        Insert(row, "b.txt");
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(ColumnWidth(2), client.right - GetSystemMetrics(SM_CXVSCROLL) - ColumnWidth(0) - ColumnWidth(1));
}

// Selection and focus. The list shows six whole rows: 128 client pixels, a 19-pixel header and
// 17-pixel rows.

TEST_F(ListViewTest, GetNextItemFindsFocusedAndSelectedRows)
{
    Open(Names(5));
    EXPECT_EQ(Focused(), -1) << "no row has the focus at first";
    EXPECT_EQ(NextItem(-1, LVNI_SELECTED), -1);
    // The rows have 128 - 19 = 109 pixels, and 109 / 17 gives 6 whole rows; the partly visible
    // seventh is not counted.
    EXPECT_EQ(SendMessageA(list_, LVM_GETCOUNTPERPAGE, 0, 0), 6);

    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list_, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item));
    // item.state still holds both bits, but the mask names which ones to change. Row 1 is
    // therefore selected without taking the focus from row 3.
    item.stateMask = LVIS_SELECTED;
    SendMessageA(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));

    EXPECT_EQ(Focused(), 3);
    EXPECT_EQ(NextItem(3, LVNI_FOCUSED), -1) << "the start row itself is never found";
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    // Flags combine, so a row must satisfy both: row 1 is selected but lacks the focus and is
    // passed over.
    EXPECT_EQ(NextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 3);
    // The search runs upward from the start row: row 2 is not selected, so row 1 is the answer.
    EXPECT_EQ(NextItem(3, LVNI_ABOVE | LVNI_SELECTED), 1);
    EXPECT_EQ(NextItem(1, LVNI_BELOW), 2);
    // Row 4 is the last of five, and the search does not wrap round to the front.
    EXPECT_EQ(NextItem(4, LVNI_ALL), -1);
    EXPECT_EQ(SendMessageA(list_, LVM_GETITEMSTATE, 3, LVIS_FOCUSED | LVIS_SELECTED), LRESULT(LVIS_FOCUSED | LVIS_SELECTED));
}

struct KeyCase {
    const char* name;
    int start; // clicked first
    std::vector<std::pair<UINT, unsigned>> keys;
    int focus;
    std::vector<int> selected;
};

void PrintTo(const KeyCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ListKeysTest : public ListViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeysTest, KeysMoveTheFocusAndTheSelection)
{
    Open(Names(20));
    // The click sets the focus, the selection and the mark from which Shift extends.
    ClickCell(GetParam().start);
    for (const auto& [key, modifiers] : GetParam().keys)
        Press(key, modifiers);
    EXPECT_EQ(Focused(), GetParam().focus);
    EXPECT_EQ(Selected(), GetParam().selected);
    const int top = int(SendMessageA(list_, LVM_GETTOPINDEX, 0, 0));
    EXPECT_TRUE(Focused() >= top && Focused() < top + 6) << "the focused row is scrolled into view";
}

// A page is six rows and paging keeps one in common: from row 5 at the bottom, Page Down goes to
// 10. From 12, End goes to 19 and shows rows 14 to 19, so the first Page Up stops at 14 and the
// second reaches 9. Shift selects from the mark to the focus, so from 2, two steps down and one up
// leave 2 and 3. The typed letter searches from the row after the focused one.
INSTANTIATE_TEST_SUITE_P(Navigation, ListKeysTest,
    ::testing::Values(
        KeyCase{"DownSelectsTheNextRowAlone", 0, {{VK_DOWN, kNoModifiers}}, 1, {1}},
        KeyCase{"UpStopsAtTheFirstRow", 0, {{VK_UP, kNoModifiers}}, 0, {0}},
        KeyCase{"EndGoesToTheLastRow", 0, {{VK_END, kNoModifiers}}, 19, {19}},
        KeyCase{"HomeGoesToTheFirstRow", 5, {{VK_HOME, kNoModifiers}}, 0, {0}},
        KeyCase{"PageDownGoesToTheBottomOfThePage", 0, {{VK_NEXT, kNoModifiers}}, 5, {5}},
        KeyCase{"PageDownAtTheBottomGoesAPageFurther", 5, {{VK_NEXT, kNoModifiers}}, 10, {10}},
        KeyCase{"PageUpGoesToTheTopOfThePage", 3, {{VK_PRIOR, kNoModifiers}}, 0, {0}},
        KeyCase{"PageUpAtTheTopGoesAPageBack", 12, {{VK_END, kNoModifiers}, {VK_PRIOR, kNoModifiers}, {VK_PRIOR, kNoModifiers}},
                9, {9}},
        KeyCase{"ShiftExtendsFromTheMark", 2, {{VK_DOWN, kShift}, {VK_DOWN, kShift}}, 4, {2, 3, 4}},
        KeyCase{"ShiftBackShrinksTheRange", 2, {{VK_DOWN, kShift}, {VK_DOWN, kShift}, {VK_UP, kShift}}, 3, {2, 3}},
        KeyCase{"ShiftEndSelectsToTheLastRow", 17, {{VK_END, kShift}}, 19, {17, 18, 19}},
        KeyCase{"ControlMovesOnlyTheFocus", 2, {{VK_DOWN, kControl}, {VK_DOWN, kControl}}, 4, {2}},
        KeyCase{"ControlSpaceAddsTheFocusedRow", 2, {{VK_DOWN, kControl}, {VK_SPACE, kControl}}, 3, {2, 3}},
        KeyCase{"ATypedLetterFindsTheNextLabel", 0, {{'F', kNoModifiers}}, 1, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClickStep {
    int row; // -1: right of the columns, where there is no row
    unsigned modifiers;
};

struct ClickCase {
    const char* name;
    std::vector<ClickStep> clicks;
    int focus;
    std::vector<int> selected;
};

void PrintTo(const ClickCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ListClicksTest : public ListViewTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ListClicksTest, ClicksSelectToggleAndExtend)
{
    Open(Names(8));
    for (const ClickStep& click : GetParam().clicks) {
        // The columns end at 120 + 50 + 150 = 320, so x = 335 lies to their right at the height of
        // row 0. This click is made without modifiers, whatever the step says.
        if (click.row < 0)
            ClickAt({335, CellPoint(0, 0).y});
        else
            ClickCell(click.row, 1, click.modifiers);
    }
    EXPECT_EQ(Focused(), GetParam().focus);
    EXPECT_EQ(Selected(), GetParam().selected);
    EXPECT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
}

// A Control click moves the focus and the mark even when it deselects: after 1, 3 and 1 again the
// focus is on 1 while only 3 is selected. Shift then extends from that mark, so 0, Control 3 and
// Shift 5 select 3 to 5 and drop 0; adding Control to the last click keeps 0. A click beside the
// rows clears the selection but leaves the focus on 2.
INSTANTIATE_TEST_SUITE_P(Mouse, ListClicksTest,
    ::testing::Values(
        ClickCase{"AClickSelectsOneRow", {{1, kNoModifiers}, {3, kNoModifiers}}, 3, {3}},
        ClickCase{"ControlClickAdds", {{1, kNoModifiers}, {3, kControl}}, 3, {1, 3}},
        ClickCase{"ControlClickTogglesOff", {{1, kNoModifiers}, {3, kControl}, {1, kControl}}, 1, {3}},
        ClickCase{"ShiftClickExtendsDown", {{1, kNoModifiers}, {4, kShift}}, 4, {1, 2, 3, 4}},
        ClickCase{"ShiftClickExtendsUp", {{4, kNoModifiers}, {1, kShift}}, 1, {1, 2, 3, 4}},
        ClickCase{"ShiftClickStartsAtTheLastControlClick", {{0, kNoModifiers}, {3, kControl}, {5, kShift}}, 5, {3, 4, 5}},
        ClickCase{"ControlShiftClickKeepsTheOthers", {{0, kNoModifiers}, {3, kControl}, {5, kControl | kShift}}, 5,
                  {0, 3, 4, 5}},
        ClickCase{"AClickWhereNoRowIsClearsTheSelection", {{2, kNoModifiers}, {-1, kNoModifiers}}, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, AHeaderClickChangesNothing)
{
    Open({"c.txt", "a.txt", "b.txt"});
    ClickCell(1);
    const std::vector<int> widths{ColumnWidth(0), ColumnWidth(1), ColumnWidth(2)};
    // The header is 19 pixels high, so y = 5 is inside it; x = 10 falls in the first column and x
    // = 130 in the second, which spans 120 to 170.
    ClickAt({10, 5});   // the "Name" header
    ClickAt({130, 5});  // the "Length" header
    EXPECT_EQ(Labels(), (std::vector<std::string>{"c.txt", "a.txt", "b.txt"})) << "rows are never sorted";
    EXPECT_EQ((std::vector<int>{ColumnWidth(0), ColumnWidth(1), ColumnWidth(2)}), widths);
    EXPECT_EQ(Focused(), 1);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(tarnwick::user::GetListEditor(list_), nullptr);
    ASSERT_EQ(script_.seen.size(), 2u) << "the parent only hears of the clicks";
    EXPECT_EQ(script_.seen[0].code, LVN_COLUMNCLICK);
    EXPECT_EQ(script_.seen[0].subItem, 0);
    EXPECT_EQ(script_.seen[1].subItem, 1);
}

} // namespace
