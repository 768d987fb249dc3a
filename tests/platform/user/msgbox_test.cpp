/*
 * Shows message boxes and checks their answers, their layout and the text they copy to the
 * clipboard. A box blocks its caller until it is answered, so each test queues keys, answers and
 * checks on the driver first; the queued steps then run inside the MessageBoxA or dialog call.
 * Steps may therefore refer to the test's locals, and results they leave there are read once the
 * call has returned. The layout test runs one body over a table of awkward texts and captions.
 */
#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/user/clipboard.h"
#include "platform/user/keyboard.h"
#include "platform/user/msgbox.h"
#include "tests/support/WindowTest.h"

#include <string>

namespace {

// Return in the owner arrives as IDOK and shows the box. Another command, such as the IDCANCEL
// that Escape sends, ends the dialog.
INT_PTR ShowingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        const int answer = MessageBoxA(dialog, "Unable to rename file\n\nSecond line", "tarnwick", MB_OK | MB_ICONEXCLAMATION);
        // The answer is kept in the dialog's own storage until a later command ends the dialog
        // with it. This carries the box's answer out through the result of
        // DialogBoxIndirectParamA.
        SetWindowLongPtrA(dialog, DWLP_USER, answer);
        return TRUE;
    }
    EndDialog(dialog, GetWindowLongPtrA(dialog, DWLP_USER));
    return TRUE;
}

class MessageBoxTest : public tarnwick::test::WindowTest {};

} // namespace

TEST_F(MessageBoxTest, AHandlersBoxIsSeenWithItsTextCaptionAndIconAndAnswered)
{
    // The template has no controls. Return still reaches the procedure as IDOK and Escape as
    // IDCANCEL, which is all the script needs.
    DialogTemplate owner;
    owner.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    owner.cx = 100;
    owner.cy = 50;
    owner.font = {"MS Shell Dlg", 8, 0, 0, 1};

    // Filled by the first step and read by later ones. All of them run before
    // DialogBoxIndirectParamA returns, so capturing it by reference holds.
    HWND ownerWindow = nullptr;
    driver_.Then("", [&] { ownerWindow = GetActiveWindow(); })
        .Key(VK_RETURN) // the owner's IDOK shows the box
        .Then("the owner takes no input while the box is up", [&] {
            EXPECT_FALSE(IsWindowEnabled(ownerWindow));
            EXPECT_NE(GetActiveWindow(), ownerWindow);
        })
        .AnswerMessageBox()
        .Then("", [&] { EXPECT_TRUE(IsWindowEnabled(ownerWindow)); })
        .Key(VK_ESCAPE);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, &owner, nullptr, ShowingProc, 0);
    EXPECT_EQ(result, IDOK) << "the box answered IDOK";
    // Stops the test here if no box was recorded, since the next line takes the first element.
    ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
    const auto& seen = driver_.MessageBoxes()[0];
    EXPECT_EQ(seen.text, "Unable to rename file\n\nSecond line");
    EXPECT_EQ(seen.caption, "tarnwick");
    // The type also carries the button set, so the icon is masked out before comparing.
    EXPECT_EQ(seen.type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(MessageBoxTest, EscapeAnswersOkWhenOkIsTheOnlyButtonAndCancelOtherwise)
{
    // Queued before the call, because MessageBoxA does not return until the box has been answered.
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), IDOK);
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
    // No key is queued for this call: it has to return 0 without putting up a box that waits for
    // an answer.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 4 /* yes and no */), 0) << "an unoffered button set is refused";
}

TEST_F(MessageBoxTest, AnsweringWhenNoBoxIsUpFailsTheScript)
{
    // The active window will be a plain dialog, not a message box. The script's failure must come
    // out through the modal call as an exception, so that the test ends instead of waiting.
    driver_.AnswerMessageBox();
    DialogTemplate plain;
    plain.style = WS_POPUP | WS_VISIBLE;
    plain.cx = 10;
    plain.cy = 10;
    EXPECT_THROW(DialogBoxIndirectParamA(nullptr, &plain, nullptr, nullptr, 0), tarnwick::display::ScriptFailure);
}

namespace {

// One row of the layout test. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct TextCase {
    const char* name;
    std::string text;
    std::string caption = "Tarnwick";
};

// GoogleTest finds this by the type's namespace and prints the short name instead of the whole
// structure with its long strings.
void PrintTo(const TextCase& each, std::ostream* out)
{
    *out << each.name;
}

class MessageBoxText : public MessageBoxTest, public ::testing::WithParamInterface<TextCase> {};

// Gives "/folder0/folder1" and so on to "/folder59": 10 parts of 8 characters and 50 of 9, 530 in
// all, with no space to break at.
std::string DeepPath()
{
    std::string path;
    for (int folder = 0; folder < 60; ++folder)
        path += "/folder" + std::to_string(folder);
    return path;
}

// Builds 120 two-byte characters, 240 bytes without a space, so that counting bytes and counting
// characters give different lengths.
std::string Utf8Name()
{
    std::string name;
    for (int each = 0; each < 120; ++each)
        name += "\xc3\xa9";
    return name;
}

const std::string kDeepPath = DeepPath();
const std::string kUtf8Name = Utf8Name();
const std::string kLongName = "The minutes of the annual general meeting of the society held in the spring of that year";

} // namespace

// The box's static shows every line of its text as the static breaks it at its own width, and
// the box stays on the screen however long a line is.
TEST_P(MessageBoxText, TheTextStaticHoldsEveryLineItsTextBreaksInto)
{
    const std::string& text = GetParam().text;
    driver_
        .Then("the text static holds its text",
              [&] {
                  const HWND box = GetActiveWindow();
                  RECT frame{};
                  GetWindowRect(box, &frame);
                  const RECT work = tarnwick::display::Driver().WorkArea();
                  EXPECT_LE(frame.right - frame.left, work.right - work.left);
                  const HWND shown = GetDlgItem(box, tarnwick::user::kMessageBoxTextId);
                  RECT client{};
                  GetClientRect(shown, &client);
                  // The text is measured again here, apart from the box's own layout. It must use
                  // the static's font, or the widths would not be comparable.
                  const HDC dc = CreateCompatibleDC(nullptr);
                  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(shown, WM_GETFONT, 0, 0)));
                  // The width starts as the static's own. DT_CALCRECT draws nothing: it sets the
                  // bottom to the height of the broken lines, and widens the right side if a line
                  // does not fit.
                  RECT needed{0, 0, client.right, 0};
                  DrawTextA(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_LEFT);
                  DeleteDC(dc);
                  EXPECT_LE(needed.right, client.right) << "no word is cut at the right";
                  EXPECT_LE(needed.bottom, client.bottom) << "no line is cut at the bottom";
                  RECT textRect{};
                  RECT buttonRect{};
                  // Both rectangles are in screen coordinates. Client rectangles start at zero in
                  // each window and could not be compared.
                  GetWindowRect(shown, &textRect);
                  GetWindowRect(GetDlgItem(box, IDOK), &buttonRect);
                  EXPECT_LE(textRect.bottom, buttonRect.top) << "the buttons stand below the text";
              })
        .AnswerMessageBox();
    // IDOK can come only from the queued answer, so it also shows that the script ran to that
    // step.
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), GetParam().caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION), IDOK);
}

// The rows cover short text, blank lines, long lines with spaces, long runs without any, multibyte
// text, and a caption far longer than its text.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxText,
    ::testing::Values(TextCase{"OneShortLine", "The name is taken."},
                      TextCase{"LinesAndABlankLine", "Unable to rename file\n\nThe folder is read-only."},
                      TextCase{"UndoOfALongName", "Rename \"" + kLongName + ".txt\" back to \"" + kLongName + " (2).txt\"?"},
                      TextCase{"LongLinesUnderAShortOne",
                               "Unable to rename file\n\n" + kLongName + " " + kLongName + " " + kLongName},
                      TextCase{"OneWordWiderThanTheScreen", std::string(300, 'x') + " and more"},
                      TextCase{"UndoOfA255ByteName", "Rename \"" + std::string(255, 'n') + "\" back to \"" + std::string(250, 'o') + ".txt\"?"},
                      TextCase{"ADeepPath", "Unable to open the folder\n\n" + kDeepPath},
                      TextCase{"ALongUtf8Name", "Rename \"" + kUtf8Name + "\"?"},
                      TextCase{"ACaptionWiderThanTheScreen", "The name is taken.", std::string(400, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

// As Windows' boxes do, Ctrl+C (or Ctrl+Insert) copies the caption, the whole text and the
// buttons, so that a name or path the box had to break can be pasted whole.
TEST_F(MessageBoxTest, CtrlCCopiesTheCaptionTextAndButtons)
{
    const std::string text = "Unable to open the folder\n\n" + kDeepPath;
    for (const UINT key : {UINT('C'), VK_INSERT}) {
        SCOPED_TRACE(key);
        // Replaces what the previous round copied. Otherwise a key that copied nothing could pass
        // on the text left by the other key.
        ASSERT_TRUE(tarnwick::user::CopyTextToClipboard(nullptr, "before"));
        // Stays empty if the step never runs or the clipboard has no text, and then compares as
        // "(nothing)".
        std::optional<std::string> copied;
        driver_.Key(key, tarnwick::input::kControl)
            .Then("the clipboard holds the box", [&] { copied = tarnwick::user::ClipboardTextFor(GetActiveWindow()); })
            .Key(VK_RETURN);
        EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Tarnwick", MB_OKCANCEL | MB_ICONERROR), IDOK);
        // The path must come back in one piece, without the breaks the box made to show it. Each
        // button's label is followed by three spaces, the last one included.
        EXPECT_EQ(copied.value_or("(nothing)"), "---------------------------\nTarnwick\n---------------------------\n" + text
                                                      + "\n---------------------------\nOK   Cancel   \n---------------------------\n");
    }
    driver_.Key('C', tarnwick::input::kControl).Key(VK_RETURN);
    EXPECT_EQ(MessageBoxA(nullptr, "Done.", "Tarnwick", MB_OK), IDOK);
    // Read after the box has closed, with no window named: the copy must outlive the box that made
    // it.
    EXPECT_EQ(tarnwick::user::ClipboardTextFor(nullptr).value_or(""),
              "---------------------------\nTarnwick\n---------------------------\nDone.\n---------------------------\nOK   \n"
              "---------------------------\n");
}
