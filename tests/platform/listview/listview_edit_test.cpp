/*
 * Drives in-place editing of a list view row's label and checks what the parent dialog hears, what
 * the row keeps and where the focus goes. The tests send input or messages through the fixture,
 * whose parent procedure records each notification in script_.seen and replies with the answers
 * set in script_. Those answers must be in place before the step that triggers the notification,
 * because the handler reads them as it runs. An edit shows up as a begin code followed by an end
 * code, so comparing the whole list of codes also catches an extra or missing end.
 */
#include "tests/platform/listview/listview_fixture.h"

#include <ostream>

using tarnwick::input::kControl;
using tarnwick::input::kNoModifiers;
using tarnwick::test::kField;
using tarnwick::test::kList;
using tarnwick::test::kListStyle;
using tarnwick::test::ListDialogProc;
using tarnwick::test::ListDialogTemplate;
using tarnwick::test::ListViewTest;
using tarnwick::user::GetListEditor;

namespace {

// Row 1, "beta.txt", is the usual one to edit: it has a neighbour on each side, so a change to the
// wrong row shows up when all labels are compared.
const std::vector<std::string> kNames = {"alpha.txt", "beta.txt", "gamma.txt"};

// Returns at most 255 bytes, as the buffer also holds the terminator; longer text would come back
// cut.
std::string WindowText(HWND window)
{
    char text[256];
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(ListViewTest, EditLabelMakesTheRowTheSelectedFocusedOneAndOpensTheEditorOverIt)
{
    Open(kNames);
    ClickCell(0, 1);
    // The control click adds row 2 to the selection without dropping row 0. Row 1 stays
    // unselected, so the edit below has to replace the selection and not merely extend it.
    ClickCell(2, 1, kControl);
    ASSERT_EQ(Selected(), (std::vector<int>{0, 2}));

    const HWND editor = EditLabel(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(Focused(), 1);
    EXPECT_EQ(GetListEditor(list_), editor);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETEDITCONTROL, 0, 0)), editor);

    char className[16];
    GetClassNameA(editor, className, sizeof className);
    EXPECT_STREQ(className, "Edit");
    EXPECT_EQ(GetParent(editor), list_);
    EXPECT_EQ(WindowText(editor), "beta.txt");
    // EM_GETSEL packs the start in the low word and the end in the high word; "beta.txt" has eight
    // characters, hence 0 and 8.
    EXPECT_EQ(SendMessageA(editor, EM_GETSEL, 0, 0), LRESULT(MAKELONG(0, 8))) << "the whole label is selected";
    EXPECT_EQ(GetFocus(), editor);
    // Drain passes messages through IsDialogMessageA, which would turn RETURN and ESC into dialog
    // commands if the focused control did not ask for all keys.
    EXPECT_NE(SendMessageA(editor, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);

    // LVM_GETITEMRECT reads the wanted part of the item from the rectangle's left member on entry,
    // then overwrites it with the result.
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    RECT placed{};
    GetWindowRect(editor, &placed);
    // GetWindowRect gives screen coordinates while the label's rectangle is in the list's client
    // area; the count of 2 converts the rectangle as two corner points.
    MapWindowPoints(nullptr, list_, reinterpret_cast<LPPOINT>(&placed), 2);
    EXPECT_EQ(placed.left, label.left);
    EXPECT_EQ(placed.top, label.top);
    EXPECT_EQ(placed.bottom, label.bottom);
    // The right edge has only a lower bound, since the editor may be wider than the label it
    // covers.
    EXPECT_GE(placed.right, label.right);

    EXPECT_EQ(Codes(), std::vector<UINT>{LVN_BEGINLABELEDITA});
    EXPECT_EQ(script_.seen[0].item, 1);
    EXPECT_EQ(script_.seen[0].subItem, 0);
    EXPECT_EQ(script_.seen[0].text, "beta.txt");
}

// One way to end an edit of row 1: the key pressed, the parent's answer to the end notification,
// and the results expected from the two together.
struct EndCase {
    const char* name;
    UINT key;
    LRESULT answer;
    std::optional<std::string> text; // what the parent is told
    std::string label;               // what the row shows afterwards
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace as the struct; failures then show the case's name.
void PrintTo(const EndCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface, which adds no second one.
class ListEndTest : public ListViewTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ListEndTest, TheParentDecidesWhatTheRowKeeps)
{
    script_.endAnswer = GetParam().answer;
    Open(kNames);
    ASSERT_NE(EditLabel(1), nullptr);
    // The whole label is selected when the editor opens, so typing replaces it: the result is
    // "new", not "beta.txtnew".
    Type("new");
    Press(GetParam().key);

    ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA}));
    // Index 1 exists because the assertion above stops the test unless exactly two notifications
    // were seen.
    const auto& end = script_.seen[1];
    EXPECT_EQ(end.item, 1);
    EXPECT_EQ(end.text, GetParam().text);
    // labelThen was read from the list inside the notification handler, so this fails if the list
    // stores the text before it has the parent's answer.
    EXPECT_EQ(end.labelThen, "beta.txt") << "the row holds its old label while the parent decides";
    EXPECT_EQ(Labels(), (std::vector<std::string>{"alpha.txt", GetParam().label, "gamma.txt"}));

    EXPECT_EQ(GetListEditor(list_), nullptr);
    EXPECT_EQ(GetWindow(list_, GW_CHILD), nullptr) << "the editor is destroyed";
    EXPECT_EQ(GetFocus(), list_);
    EXPECT_TRUE(script_.commands.empty()) << "RETURN and ESC belonged to the editor, not to the dialog";
}

// The escape case answers TRUE on purpose: a nonzero answer must not store anything when the text
// was null.
INSTANTIATE_TEST_SUITE_P(Answers, ListEndTest,
    ::testing::Values(
        EndCase{"EscapeCancelsWithANullText", VK_ESCAPE, TRUE, std::nullopt, "beta.txt"},
        EndCase{"AZeroAnswerKeepsTheOldLabel", VK_RETURN, FALSE, "new", "beta.txt"},
        EndCase{"ANonzeroAnswerStoresTheNewLabel", VK_RETURN, TRUE, "new", "new"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, ANonzeroBeginAnswerStopsTheEdit)
{
    script_.beginAnswer = TRUE;
    Open(kNames);
    EXPECT_EQ(EditLabel(1), nullptr);
    EXPECT_EQ(GetListEditor(list_), nullptr);
    EXPECT_EQ(GetWindow(list_, GW_CHILD), nullptr);
    EXPECT_EQ(GetFocus(), list_);
    Press(VK_ESCAPE);
    EXPECT_EQ(Codes(), std::vector<UINT>{LVN_BEGINLABELEDITA}) << "no edit began, so none ends";
}

// The handler asks the list for its editor and sends it EM_LIMITTEXT during the begin
// notification, so the editor has to exist before the parent is told. With a limit of 4, the eight
// typed letters leave "abcd".
TEST_F(ListViewTest, TheBeginHandlerReachesTheEditorItWillUse)
{
    script_.beginLimit = 4;
    Open(kNames);
    ASSERT_NE(EditLabel(0), nullptr);
    Type("abcdefgh");
    EXPECT_EQ(WindowText(GetListEditor(list_)), "abcd");
}

// No key ends this edit; the editor's loss of focus does. The script's default end answer is TRUE,
// so the typed text is stored.
TEST_F(ListViewTest, MovingTheFocusElsewhereAcceptsTheEdit)
{
    Open(kNames);
    ASSERT_NE(EditLabel(1), nullptr);
    Type("moved");
    const HWND field = GetDlgItem(dialog_, kField);
    tarnwick::input::ClickCenter(field);
    Drain();

    ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA}));
    EXPECT_EQ(script_.seen[1].text, "moved");
    EXPECT_EQ(Text(1), "moved");
    EXPECT_EQ(GetListEditor(list_), nullptr);
    EXPECT_EQ(GetFocus(), field) << "the focus stays where the person put it";
}

// A wheel notch is no decision about the name: the edit stays open on its row, which the editor
// follows, out of view and back.
TEST_F(ListViewTest, ScrollingWhileEditingMovesTheEditorWithItsRow)
{
    // Forty rows give the list enough height to scroll by eleven rows; three would not.
    std::vector<std::string> names;
    for (int row = 0; row < 40; ++row)
        names.push_back("name " + std::to_string(row));
    Open(names);
    ASSERT_NE(EditLabel(2), nullptr);
    Type("typed");
    const HWND editor = GetListEditor(list_);
    // Reads the position afresh on each call, in screen coordinates. The dialog stays put, so
    // differences between calls are the editor's own movement.
    const auto top = [editor] {
        RECT rect{};
        GetWindowRect(editor, &rect);
        return rect.top;
    };
    const LONG before = top();
    const int rowHeight = tarnwick::user::GetListMetrics(list_).rowHeight;

    // The vertical amount is in pixels, so whole multiples of the row height move the view by
    // whole rows.
    SendMessageA(list_, LVM_SCROLL, 0, rowHeight);
    EXPECT_EQ(GetListEditor(list_), editor);
    EXPECT_EQ(top(), before - rowHeight);

    // One row was scrolled already, so ten more make eleven; the step of -11 below undoes both.
    SendMessageA(list_, LVM_SCROLL, 0, 10 * rowHeight);
    EXPECT_EQ(top(), before - 11 * rowHeight) << "its row is out of view above";
    SendMessageA(list_, LVM_SCROLL, 0, -11 * rowHeight);
    EXPECT_EQ(top(), before);

    EXPECT_EQ(Codes(), std::vector<UINT>{LVN_BEGINLABELEDITA}) << "the edit neither ended nor moved";
    EXPECT_EQ(WindowText(editor), "typed");
    EXPECT_EQ(GetFocus(), editor);
}

TEST_F(ListViewTest, AnEditEndsOnceWhenTheEndHandlerTakesTheFocusAway)
{
    script_.boxOnEnd = true;
    // The reply is arranged before the key is pressed, because MessageBoxA runs inside the end
    // notification and does not return until the box is answered.
    driver_.AnswerMessageBox();
    Open(kNames);
    ASSERT_NE(EditLabel(1), nullptr);
    Type("boxed");
    Press(VK_RETURN);

    EXPECT_EQ(driver_.MessageBoxes().size(), 1u);
    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA}))
        << "the message box took the focus from the editor, which must not end the edit again";
    EXPECT_EQ(Text(1), "boxed");
    EXPECT_EQ(GetListEditor(list_), nullptr);
    EXPECT_EQ(GetFocus(), list_) << "the list takes the focus back once the box has gone";
}

// Opening row 2 first ends the edit of row 0, so seen holds begin 0, end 0, begin 2, end 2 at
// indices 0 to 3. Both cancelling messages return 0, so it is the count of four codes that shows
// the second one did nothing.
TEST_F(ListViewTest, AnOpenEditEndsOnceBeforeAnotherBeginsOrWhenCancelled)
{
    Open(kNames);
    ASSERT_NE(EditLabel(0), nullptr);
    Type("zero");
    ASSERT_NE(EditLabel(2), nullptr);
    EXPECT_EQ(SendMessageA(list_, LVM_EDITLABELA, WPARAM(-1), 0), 0);
    EXPECT_EQ(SendMessageA(list_, LVM_EDITLABELA, WPARAM(-1), 0), 0) << "nothing is open to cancel";

    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA, LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA}));
    EXPECT_EQ(script_.seen[1].text, "zero") << "the first edit is accepted";
    EXPECT_EQ(script_.seen[3].item, 2);
    EXPECT_EQ(script_.seen[3].text, std::nullopt) << "-1 cancels";
    EXPECT_EQ(Labels(), (std::vector<std::string>{"zero", "beta.txt", "gamma.txt"}));
}

// A second click made after row 1 has been selected, with the one circumstance that should or
// should not let it open the editor.
struct OpenClickCase {
    const char* name;
    bool focusElsewhereFirst;
    int row;
    int column;
    unsigned modifiers;
    bool doubleClick;
    bool opens;
};

void PrintTo(const OpenClickCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ListClickEditTest : public ListViewTest, public ::testing::WithParamInterface<OpenClickCase> {};

TEST_P(ListClickEditTest, OnlyAClickOnTheCurrentRowsLabelOpensTheEditor)
{
    Open(kNames);
    ClickCell(1);
    ASSERT_EQ(GetListEditor(list_), nullptr) << "the click that selects the row opens nothing";
    // Row 1 stays the list's current row, but the next click now has to bring the focus back to
    // the list as well.
    if (GetParam().focusElsewhereFirst)
        SetFocus(GetDlgItem(dialog_, kField));
    ClickCell(GetParam().row, GetParam().column, GetParam().modifiers, GetParam().doubleClick);
    ASSERT_EQ(GetListEditor(list_), nullptr) << "nothing opens before the double-click time has passed";
    // The wait is split one millisecond short of the double-click time: with 500, for example,
    // nothing may open at 499 and the editor is due at 500.
    LetTimePass(GetDoubleClickTime() - 1);
    ASSERT_EQ(GetListEditor(list_), nullptr) << "nothing opens before the double-click time has passed";
    LetTimePass(1);

    const HWND editor = GetListEditor(list_);
    EXPECT_EQ(editor != nullptr, GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(WindowText(editor), "beta.txt");
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_EQ(Codes(), std::vector<UINT>{LVN_BEGINLABELEDITA});
    } else {
        // The list being empty also rules out an edit that began and closed again before the
        // check.
        EXPECT_TRUE(script_.seen.empty());
    }
}

// The first case is the plain click that opens the editor; each later one changes a single
// circumstance of it, so a failure points at that circumstance.
INSTANTIATE_TEST_SUITE_P(Clicks, ListClickEditTest,
    ::testing::Values(
        OpenClickCase{"AClickOnTheSelectedFocusedLabel", false, 1, 0, kNoModifiers, false, true},
        OpenClickCase{"ADoubleClickDoesNot", false, 1, 0, kNoModifiers, true, false},
        OpenClickCase{"AClickThatSelectsAnotherRowDoesNot", false, 2, 0, kNoModifiers, false, false},
        OpenClickCase{"AClickOnAnotherCellOfTheRowDoesNot", false, 1, 2, kNoModifiers, false, false},
        OpenClickCase{"AControlClickDoesNot", false, 1, 0, kControl, false, false},
        OpenClickCase{"AClickThatGivesTheListTheFocusDoesNot", true, 1, 0, kNoModifiers, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Run modally, as Tarnwick runs its dialog: each accepted name posts WM_APP, whose handler opens
// the editor on the next row.
TEST_F(ListViewTest, AMessagePostedByTheEndHandlerRunsWithNoEditorOpen)
{
    // Each accepted text posts WM_APP, which edits the row after the focused one: 0 leads to 1,
    // then 1 to 2. The cancelled third edit has a null text and posts nothing, so the chain stops
    // there.
    script_.postOnEnd = true;
    driver_
        .Then("fill the list and edit the first row",
              [&] {
                  // Open is not used here, so the handles that the fixture's helpers rely on are
                  // set once the modal dialog exists.
                  dialog_ = GetActiveWindow();
                  list_ = GetDlgItem(dialog_, kList);
                  Fill(kNames);
                  // A failed assertion leaves just this lambda, not the test; the later steps are
                  // still queued.
                  ASSERT_NE(EditLabel(0), nullptr);
              })
        .Type("one")
        .Key(VK_RETURN)
        .Then("the second row is being edited", [&] { EXPECT_EQ(WindowText(GetListEditor(list_)), "beta.txt"); })
        .Type("two")
        .Key(VK_RETURN)
        .Key(VK_ESCAPE) // cancels the edit of the third row
        .Then("look at the rows", [&] {
            EXPECT_EQ(Labels(), (std::vector<std::string>{"one", "two", "gamma.txt"}));
            EXPECT_EQ(GetListEditor(list_), nullptr);
        })
        .Key(VK_ESCAPE); // closes the dialog
    const DialogTemplate dialog = ListDialogTemplate(kListStyle);
    // The steps above run while this call is in its modal loop. It returns IDCANCEL because the
    // last ESC, with no editor to take it, reaches the dialog as a command.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &dialog, nullptr, ListDialogProc, 0), IDCANCEL);

    // Two entries for the two accepted names. Each is true only if the list had neither an editor
    // nor a child window when the posted message ran.
    EXPECT_EQ(script_.appRanWithoutEditor, (std::vector<bool>{true, true}));
    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA, LVN_BEGINLABELEDITA,
                                          LVN_ENDLABELEDITA, LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA}));
    EXPECT_EQ(script_.seen.back().text, std::nullopt);
    EXPECT_EQ(script_.commands, std::vector<int>{IDCANCEL});
    EXPECT_TRUE(driver_.Finished());
}

} // namespace

// The editor is where the person can see it: its column is scrolled into view, and it never
// stands over the vertical scroll bar, however wide the column or the name.
TEST_F(ListViewTest, TheEditorOpensInViewAndInsideTheRowsArea)
{
    struct Case {
        const char* name;
        int rows;
        int nameWidth;   // pixels; 0 keeps the fixture's
        int folderWidth; // pixels; 0 keeps the fixture's
        int scrollX;   // pixels scrolled to the right before the editor opens
        std::string label;
        int expectedScrollX;
    };
    // The fixture's Name column is 120 pixels wide, so a scroll of 400 hides it entirely, while
    // 300 within a width of 1000 hides just its left part. Name is the first column, so showing
    // its start means a scroll position of 0 in every case.
    const Case cases[] = {
        {"scrolled right past the Name column", 3, 0, 900, 400, "alpha.txt", 0},
        {"scrolled right within a Name column wider than the list", 40, 1000, 0, 300, "alpha.txt", 0},
        {"a Name column wider than the list, rows under a scroll bar", 40, 1000, 0, 0, "alpha.txt", 0},
        {"a name much wider than its column", 40, 0, 0, 0, std::string(300, 'w'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(std::vector<std::string>(std::size_t(c.rows), c.label));
        if (c.nameWidth > 0)
            SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, c.nameWidth);
        if (c.folderWidth > 0)
            SendMessageA(list_, LVM_SETCOLUMNWIDTH, 2, c.folderWidth);
        SendMessageA(list_, LVM_SCROLL, WPARAM(c.scrollX), 0);
        // Guards the setup: if the list stopped short of the requested position, the case would no
        // longer test what its name says.
        ASSERT_EQ(tarnwick::user::GetListScrollX(list_), c.scrollX) << "the list can scroll that far";

        const HWND editor = EditLabel(0);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(tarnwick::user::GetListScrollX(list_), c.expectedScrollX);
        RECT client{};
        GetClientRect(list_, &client);
        const tarnwick::user::ListMetrics metrics = tarnwick::user::GetListMetrics(list_);
        // The bar's width is taken off only when the metrics report a bar; otherwise the rows
        // reach the client area's right edge.
        const LONG rowsRight = client.right - (metrics.verticalScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        RECT placed{};
        GetWindowRect(editor, &placed);
        MapWindowPoints(nullptr, list_, reinterpret_cast<LPPOINT>(&placed), 2);
        EXPECT_GE(placed.left, 0);
        EXPECT_LE(placed.right, rowsRight);
        // Fitting inside the rows' area is not enough: an editor squeezed to a sliver would pass
        // the bounds above, so a usable width is required too.
        EXPECT_GT(placed.right - placed.left, 2 * tarnwick::user::GetListMetrics(list_).rowHeight);

        // Typing more never pushes it past the scroll bar either.
        Type(std::string(200, 'x'));
        // The rectangle is read again because the editor may have changed its width as the text
        // grew.
        GetWindowRect(editor, &placed);
        MapWindowPoints(nullptr, list_, reinterpret_cast<LPPOINT>(&placed), 2);
        EXPECT_LE(placed.right, rowsRight);
        SendMessageA(list_, LVM_EDITLABELA, WPARAM(-1), 0);
        // Open creates a new dialog each time and overwrites both handles, so this one is
        // destroyed before the next case starts.
        DestroyWindow(dialog_);
    }
}
