// The editing keys every Windows edit answers, and the clipboard behind them.

#include "platform/base/codepage.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "tests/support/WindowTest.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using tarnwick::input::kControl;
using tarnwick::input::kShift;

namespace {

// Each test builds its own edits, sends them keys or clicks through the input layer and reads back
// the text, the selection and the clipboard through the helpers below.
class EditKeysTest : public tarnwick::test::WindowTest {
protected:
    // The window is a visible popup without a parent, so it can take the focus by itself. A
    // caller's style replaces the default instead of adding to it, which is why the read-only edit
    // names ES_AUTOHSCROLL again.
    HWND MakeEdit(const char* text, DWORD style = ES_AUTOHSCROLL)
    {
        return CreateWindowExA(0, "Edit", text, WS_POPUP | WS_VISIBLE | style, 0, 0, 300, 20, nullptr, nullptr, nullptr,
                               nullptr);
    }

    static std::string Text(HWND window)
    {
        // GetWindowTextA counts the terminator in the size it is given, so the buffer has one byte
        // more than the text, and that byte is dropped afterwards.
        std::string text(std::size_t(GetWindowTextLengthA(window)) + 1, '\0');
        GetWindowTextA(window, text.data(), int(text.size()));
        text.resize(text.size() - 1);
        return text;
    }

    static std::pair<int, int> Selection(HWND edit)
    {
        DWORD start = 0;
        DWORD end = 0;
        // EM_GETSEL reports the lower end first whichever end the caret is on, so the result can't
        // tell an anchor from a caret.
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {int(start), int(end)};
    }

    static void PutOnClipboard(const std::string& text)
    {
        // A fatal assertion leaves just this helper. The calling test runs on and fails later at
        // its own checks.
        ASSERT_TRUE(tarnwick::user::CopyTextToClipboard(nullptr, text));
    }
};

struct Step {
    UINT key;
    unsigned modifiers = tarnwick::input::kNoModifiers;
};

TEST_F(EditKeysTest, CutCopyPasteUndoWordsAndSelectAll)
{
    struct Case {
        const char* name;
        const char* text;
        std::pair<int, int> selection; // anchor, caret before the keys
        std::vector<Step> keys;
        const char* expectedText;
        std::pair<int, int> expectedSelection; // start, end
        const char* clipboard = nullptr;        // what the clipboard holds afterwards, when it matters
    };
    // In the Ctrl+V case "file" is copied, END drops the selection and puts the caret at 14, and
    // the four pasted bytes move it to 18. In the typing case four characters go in one by one and
    // a single Ctrl+Z takes them all out. Undoing the cut brings back both the text and the
    // selection 4 to 9.
    const Case cases[] = {
        {"Ctrl+C copies the selection and leaves the text", "long file name", {5, 9}, {{'C', kControl}}, "long file name", {5, 9},
         "file"},
        {"Ctrl+Insert copies too", "long file name", {0, 4}, {{VK_INSERT, kControl}}, "long file name", {0, 4}, "long"},
        {"Ctrl+X cuts", "long file name", {4, 9}, {{'X', kControl}}, "long name", {4, 4}, " file"},
        {"Shift+Delete cuts", "long file name", {0, 5}, {{VK_DELETE, kShift}}, "file name", {0, 0}, "long "},
        {"Ctrl+V pastes over the selection", "long file name", {5, 9}, {{'C', kControl}, {VK_END}, {'V', kControl}},
         "long file namefile", {18, 18}},
        {"Shift+Insert pastes", "ab", {1, 1}, {{'A', kControl}, {'C', kControl}, {VK_END}, {VK_INSERT, kShift}}, "abab",
         {4, 4}},
        {"Ctrl+A selects everything", "long file name", {3, 3}, {{'A', kControl}}, "long file name", {0, 14}},
        {"Ctrl+Right moves to the next word", "long file  name", {1, 1}, {{VK_RIGHT, kControl}}, "long file  name", {5, 5}},
        {"Ctrl+Right twice skips the blanks", "long file  name", {1, 1}, {{VK_RIGHT, kControl}, {VK_RIGHT, kControl}},
         "long file  name", {11, 11}},
        {"Ctrl+Left moves to this word's start", "long file name", {7, 7}, {{VK_LEFT, kControl}}, "long file name", {5, 5}},
        {"Ctrl+Shift+Left selects the word", "long file name", {14, 14}, {{VK_LEFT, kControl | kShift}}, "long file name",
         {10, 14}},
        {"Ctrl+Z undoes a run of typing at once", "name", {4, 4}, {{'.'}, {'t'}, {'x'}, {'t'}, {'Z', kControl}}, "name",
         {4, 4}},
        {"a second Ctrl+Z redoes", "name", {4, 4}, {{'x'}, {'Z', kControl}, {'Z', kControl}}, "namex", {5, 5}},
        {"Ctrl+Z undoes a cut", "long file name", {4, 9}, {{'X', kControl}, {'Z', kControl}}, "long file name", {4, 9}},
    };
    // The clipboard carries over from case to case, so a case that pastes or checks it first
    // copies or cuts something itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND edit = MakeEdit(c.text);
        // Keys are sent without naming a window and go to the one with the focus.
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, WPARAM(c.selection.first), LPARAM(c.selection.second));
        for (const auto& step : c.keys) {
            // Virtual keys and characters share their numbers: VK_END is '#' and VK_INSERT is '-',
            // so both are kept out of the typing branch by name. Other unmodified keys in this
            // range are typed as characters: {'.'} has the value of VK_DELETE and types a full
            // stop. A new case with a plain arrow or Delete key would need its own exclusion here.
            if (step.modifiers == 0 && step.key >= ' ' && step.key < 0x7F && step.key != VK_END && step.key != VK_INSERT)
                tarnwick::input::TypeText(std::string(1, char(step.key)));
            else
                tarnwick::input::PressKey(step.key, step.modifiers);
        }
        Drain();
        EXPECT_EQ(Text(edit), c.expectedText);
        EXPECT_EQ(Selection(edit), c.expectedSelection);
        if (c.clipboard != nullptr) {
            EXPECT_EQ(tarnwick::user::ClipboardTextFor(edit).value_or("<none>"), c.clipboard);
        }
        DestroyWindow(edit);
    }
}

TEST_F(EditKeysTest, PasteTakesTheFirstLineAndKeepsTheCodePagesBytes)
{
    // In Shift-JIS the bytes 95 5C are one character whose second byte equals a backslash. The
    // paste must carry both bytes through unchanged.
    tarnwick::ScopedCodePage page(tarnwick::CodePage::ShiftJis);
    PutOnClipboard("\x95\x5C name\r\nsecond line");
    const HWND edit = MakeEdit("x");
    SetFocus(edit);
    // The caret goes behind the "x", so the paste appends instead of replacing.
    SendMessageA(edit, EM_SETSEL, 1, 1);
    tarnwick::input::PressKey('V', kControl);
    Drain();
    EXPECT_EQ(Text(edit), "x\x95\x5C name");

    const HWND readOnly = MakeEdit("fixed", ES_AUTOHSCROLL | ES_READONLY);
    SetFocus(readOnly);
    // The range 0 to -1 selects the whole text, so a cut or a paste that got through would change
    // it.
    SendMessageA(readOnly, EM_SETSEL, 0, -1);
    tarnwick::input::PressKey('X', kControl);
    tarnwick::input::PressKey('V', kControl);
    Drain();
    EXPECT_EQ(Text(readOnly), "fixed") << "a read-only edit copies but never changes";
    // The full two lines are still there: the earlier paste shortened what went into the edit and
    // not the clipboard, and Ctrl+X here did not put "fixed" in their place.
    EXPECT_EQ(tarnwick::user::ClipboardTextFor(readOnly).value_or("<none>"), "\x95\x5C name\r\nsecond line");
}

TEST_F(EditKeysTest, ADoubleClickSelectsTheWordUnderIt)
{
    // The headless font is 7 pixels a byte: x = 7 * n + 3 falls inside byte n.
    struct Case {
        int byte;
        std::pair<int, int> selection;
    };
    // Byte 6 is clicked at x = 45, inside "file", which covers 5 to 9. Byte 9 is a blank, and
    // there the run of two blanks is selected, 9 to 11, without a word on either side.
    const Case cases[] = {{0, {0, 4}}, {6, {5, 9}}, {9, {9, 11}}, {13, {11, 15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const HWND edit = MakeEdit("long file  name");
        tarnwick::input::Click(edit, {7 * c.byte + 3, 10}, tarnwick::input::kNoModifiers, true);
        Drain();
        EXPECT_EQ(Selection(edit), c.selection);
        DestroyWindow(edit);
    }
}

TEST_F(EditKeysTest, TheClipboardKeepsOneTextAndOneOpener)
{
    const HWND first = MakeEdit("");
    const HWND second = MakeEdit("");
    ASSERT_TRUE(OpenClipboard(first));
    EXPECT_FALSE(OpenClipboard(second)) << "open for another window";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // Six bytes hold the five letters and the terminator CF_TEXT needs. Clipboard data has to be
    // movable global memory.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(block), "hello", 6);
    GlobalUnlock(block);
    // Success hands the block to the clipboard, so the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(SetClipboardData(7, block), nullptr) << "only text is kept";
    EXPECT_TRUE(CloseClipboard());

    // Reading through GetClipboardData needs the clipboard open, while the helper on the next line
    // gets the text without the test opening it.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
    EXPECT_EQ(tarnwick::user::ClipboardTextFor(second).value_or("<none>"), "hello");
    EXPECT_FALSE(CloseClipboard());
}

// Data of a registered format is kept beside the text, byte for byte, until the clipboard is
// emptied.
TEST_F(EditKeysTest, RegisteredFormatsKeepTheirExactBytesBesideTheText)
{
    const UINT uriList = RegisterClipboardFormatA("text/uri-list");
    // Registered formats have numbers from 0xC000 up, apart from the predefined ones such as
    // CF_TEXT.
    EXPECT_GE(uriList, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("text/uri-list"), uriList);
    EXPECT_NE(RegisterClipboardFormatA("text/x-other"), uriList);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);

    // The explicit length keeps the null in the middle and what follows it: 15 bytes up to and
    // including that null, "tail", and the literal's own terminator make 20. Code that treated the
    // data as a C string would lose the end.
    const std::string bytes("file:///a%E9\r\n\0tail", 20);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(data), bytes.data(), bytes.size());
    GlobalUnlock(data);
    EXPECT_EQ(SetClipboardData(uriList, data), data);
    EXPECT_EQ(SetClipboardData(uriList + 100, data), nullptr) << "a format never registered";
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(uriList));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(tarnwick::user::ClipboardDataFor(nullptr, "text/uri-list").value_or("<none>"), bytes);

    ASSERT_TRUE(tarnwick::user::CopyTextToClipboard(nullptr, "text alone"));
    EXPECT_FALSE(IsClipboardFormatAvailable(uriList)) << "emptied for the new text";
    EXPECT_EQ(tarnwick::user::ClipboardTextFor(nullptr).value_or("<none>"), "text alone");
}

} // namespace
