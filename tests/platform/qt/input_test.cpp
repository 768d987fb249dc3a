/*
 * Checks the way from Qt input to the model's messages: keys, mouse clicks, waiting, modal dialogs
 * and the wait cursor. The key and click tests send a Qt event, then take the resulting messages
 * from the queue and compare them without dispatching them to a window. The waiting and modal
 * tests block inside the model, so what the person does is registered with WhenWaiting beforehand
 * and runs from within the wait. The modal procedure passes the typed text back through a global
 * string.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/mfc/cwinapp.h"
#include "platform/qt/list_p.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"
#include "tests/platform/qt/demo_dialog.h"

#include <QGuiApplication>
#include <QHeaderView>

#include <utility>
#include <vector>

using tarnwick::qt::ListPeer;
using tarnwick::test::kDemoEditId;
using tarnwick::test::kDemoListId;
using tarnwick::test::kDemoNoteId;
using tarnwick::test::QtTest;

namespace {

using Messages = std::vector<std::pair<UINT, WPARAM>>;

// A key event as Qt delivers it, with key code, modifiers and text, next to the messages the model
// should receive for it.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    Messages expected;
};

// Names the case in test listings.
void PrintTo(const KeyCase& each, std::ostream* out)
{
    *out << each.name;
}

class KeyInput : public QtTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInput, AQtKeyBecomesTheModelsKeyOrTypedCharacter)
{
    OpenDemo();
    const KeyCase& each = GetParam();
    // The key goes to the dialog's widget and not to a particular control, since finding the
    // focused control is the model's part.
    SendKey(WidgetOf(dialog_), each.key, each.modifiers, each.text);
    Messages seen;
    // Just the message and its wParam are compared; the target window and lParam are left out.
    for (const MSG& message : TakeInput())
        seen.emplace_back(message.message, message.wParam);
    EXPECT_EQ(seen, each.expected);
}

// Expects one press and one release carrying the same virtual key, and no character message
// between them.
Messages Pressed(UINT key)
{
    return {{WM_KEYDOWN, key}, {WM_KEYUP, key}};
}

// With ALT held, the model expects the system variants of the same pair.
Messages PressedWithAlt(UINT key)
{
    return {{WM_SYSKEYDOWN, key}, {WM_SYSKEYUP, key}};
}

// Printable text arrives as one WM_CHAR, while keys whose text is a control character, such as
// "\r" or "\x7f", arrive as a press and a release. Space is printable but still counts as a key.
// Control+C is reported as 'C' and not as its text 0x03, and a modifier pressed alone gives
// nothing.
INSTANTIATE_TEST_SUITE_P(Keys, KeyInput,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, "\r", Pressed(VK_RETURN)},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", Pressed(VK_RETURN)},
                      KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", Pressed(VK_ESCAPE)},
                      KeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", Pressed(VK_TAB)},
                      KeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "", Pressed(VK_TAB)},
                      KeyCase{"F2", Qt::Key_F2, Qt::NoModifier, "", Pressed(VK_F2)},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", Pressed(VK_DELETE)},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, " ", Pressed(VK_SPACE)},
                      KeyCase{"Letter", Qt::Key_A, Qt::NoModifier, "a", {{WM_CHAR, 'a'}}},
                      KeyCase{"ShiftedSymbol", Qt::Key_Exclam, Qt::ShiftModifier, "!", {{WM_CHAR, '!'}}},
                      KeyCase{"Accented", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), {{WM_CHAR, 0xE9}}},
                      KeyCase{"ControlLetter", Qt::Key_C, Qt::ControlModifier, "\x03", Pressed('C')},
                      KeyCase{"AltLetter", Qt::Key_F, Qt::AltModifier, "f", PressedWithAlt('F')},
                      KeyCase{"AltF4", Qt::Key_F4, Qt::AltModifier, "", PressedWithAlt(VK_F4)},
                      KeyCase{"ShiftAlone", Qt::Key_Shift, Qt::ShiftModifier, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list's widget has separate viewports for its rows and its header, so a click has to name the
// one it lands on.
enum class Part { Whole, ListRows, ListHeader };

// A click at a point of one Qt widget, and the point the model should see for it.
struct ClickCase {
    const char* name;
    int id; // 0 for the dialog itself
    Part part;
    QPoint at;
    QPoint expected; // in the window's client coordinates; for list rows, below the header band
};

// Names the case in test listings.
void PrintTo(const ClickCase& each, std::ostream* out)
{
    *out << each.name;
}

class ClickInput : public QtTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickInput, AClickReachesTheModelAtItsPointInClientCoordinates)
{
    OpenDemo();
    // Gives the cases the same starting focus, on a control that none of them clicks.
    SetFocus(Item(IDCANCEL));
    const ClickCase& each = GetParam();
    const HWND window = each.id == 0 ? dialog_ : Item(each.id);
    QWidget* target = &WidgetOf(window);
    // The rows' viewport starts below the header, but the model counts from the top of the list.
    // With a header 20 pixels high, a click at (30, 5) among the rows is expected at (30, 25).
    QPoint expected = each.expected;
    if (each.part != Part::Whole) {
        auto& list = PeerAs<ListPeer>(window);
        target = each.part == Part::ListRows ? list.View().viewport() : list.View().header()->viewport();
        if (each.part == Part::ListRows)
            expected.ry() += tarnwick::user::GetListMetrics(window).headerHeight;
    }
    Click(*target, each.at);
    const std::vector<MSG> input = TakeInput();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].hwnd, window);
    EXPECT_EQ(input[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(input[1].message, WM_LBUTTONUP);
    // The coordinates are packed as signed 16-bit halves. Going through short keeps a negative one
    // negative.
    const QPoint point(short(LOWORD(WPARAM(input[0].lParam))), short(HIWORD(WPARAM(input[0].lParam))));
    EXPECT_EQ(point, expected);
}

// The bordered edit expects (9, 5) for a click at (10, 6), because its one-pixel border lies
// outside the client area. The dialog's own point has x = 3, left of the controls, which start at
// 7 dialog units.
INSTANTIATE_TEST_SUITE_P(Clicks, ClickInput,
    ::testing::Values(ClickCase{"BorderedEdit", kDemoEditId, Part::Whole, {10, 6}, {9, 5}},
                      ClickCase{"Button", IDOK, Part::Whole, {7, 4}, {7, 4}},
                      ClickCase{"Dialog", 0, Part::Whole, {3, 200}, {3, 200}},
                      ClickCase{"ListRows", kDemoListId, Part::ListRows, {30, 5}, {30, 5}},
                      ClickCase{"ListHeader", kDemoListId, Part::ListHeader, {12, 4}, {12, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtTest, AStaticWithoutNotifyLetsTheClickThroughToTheDialog)
{
    OpenDemo();
    const HWND note = Item(kDemoNoteId);
    QWidget& window = WidgetOf(dialog_);
    // A point well inside the static. childAt passes over widgets that are transparent to the
    // mouse, so finding none means that the dialog gets the click.
    const QPoint inNote = ModelRect(note).topLeft() + QPoint(5, 3);
    EXPECT_EQ(window.childAt(inNote), nullptr) << "the static is transparent to the mouse";
}

// Waiting.

TEST_F(QtTest, WaitingReturnsOnceThePersonHasGivenTheModelInput)
{
    OpenDemo();
    // Registered first, because the next call blocks until something gives it a reason to return.
    WhenWaiting([this] { SendKey(WidgetOf(dialog_), Qt::Key_F2); });
    display_.WaitForInput();
    EXPECT_TRUE(tarnwick::user::HasQueuedMessages());
}

TEST_F(QtTest, WaitingReturnsWhenAWindowMustBePainted)
{
    OpenDemo();
    const HWND note = Item(kDemoNoteId);
    WhenWaiting([note] { InvalidateRect(note, nullptr, TRUE); });
    display_.WaitForInput();
    // Painting is not a queued message. The queue stays empty and the pending update region is
    // what ended the wait.
    EXPECT_FALSE(tarnwick::user::HasQueuedMessages());
    EXPECT_TRUE(GetUpdateRect(note, nullptr, FALSE));
}

TEST_F(QtTest, WaitingReturnsAtOnceWhenNoWindowIsLeft)
{
    // No dialog has been opened in this test, and the action does nothing, so the missing window
    // is the one reason left for returning.
    WhenWaiting([] {});
    display_.WaitForInput();
    EXPECT_FALSE(tarnwick::user::HasQueuedMessages()) << "returned before the watchdog had to end it";
}

// Holds the edit's text beyond the life of the modal dialog, whose controls are gone by the time
// the test can look.
std::string g_typed;

INT_PTR ModalProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab stop,
    // the edit.
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The text is fetched before the dialog is ended, while the edit can still answer.
        char text[64];
        GetDlgItemTextA(dialog, kDemoEditId, text, sizeof text);
        g_typed = text;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The key that should end the dialog, its text, and the command identifier expected as the
// dialog's result.
struct ModalCase {
    const char* name;
    int key;
    const char* keyText;
    INT_PTR result;
};

// Names the case in test listings.
void PrintTo(const ModalCase& each, std::ostream* out)
{
    *out << each.name;
}

class ModalKeys : public QtTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalKeys, AModalDialogAnswersTheDialogKeysThroughTheModel)
{
    const ModalCase& each = GetParam();
    g_typed.clear();
    // DialogBoxIndirectParamA does not return before the dialog ends, so the keys must be sent
    // from inside its message loop. The dialog was not opened through the fixture, hence
    // GetActiveWindow to find it.
    WhenWaiting([&] {
        // The dialog manager has put the focus on the edit, with its text selected.
        QWidget& window = WidgetOf(GetActiveWindow());
        // The selected "/srv/share" is replaced by this one character. Without the selection the
        // result would be longer than the expected "x".
        SendKey(window, Qt::Key_X, Qt::NoModifier, "x");
        SendKey(window, each.key, Qt::NoModifier, each.keyText);
    });
    const DialogTemplate dialog = tarnwick::test::DemoDialogTemplate();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &dialog, nullptr, ModalProcedure, 0), each.result);
    EXPECT_EQ(g_typed, "x");
}

INSTANTIATE_TEST_SUITE_P(DialogKeys, ModalKeys,
    ::testing::Values(ModalCase{"ReturnPressesTheDefaultButton", Qt::Key_Return, "\r", IDOK},
                      ModalCase{"EscapeCancels", Qt::Key_Escape, "\x1b", IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// The cursor.

TEST_F(QtTest, TheWaitCursorShowsWhileAWaitCursorLivesWithTheWindowsUpToDate)
{
    OpenDemo();
    const HWND list = Item(kDemoListId);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The rows are deleted without pumping afterwards, so it falls to the wait cursor to bring the
    // view up to date.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    {
        CWaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(PeerAs<ListPeer>(list).Model().rowCount(), 0) << "the list shows what it holds before the long work";
        {
            // When the inner object ends, the cursor must stay as it is; only the end of the outer
            // one brings the normal cursor back.
            CWaitCursor nested;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the outer wait cursor still lives";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
