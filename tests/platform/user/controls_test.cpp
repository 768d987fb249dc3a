/*
 * Drives edit, button and static controls with window messages and simulated keyboard and mouse
 * input, then checks their text, selection, focus and notifications. The controls are children of
 * one parent window, whose procedure appends each WM_COMMAND it gets to a list owned by the
 * fixture. The constructor publishes that list before it creates the parent, and the destructor
 * withdraws it. Simulated input must be followed by Drain() before a test looks at the result,
 * whereas SendMessageA has done its work when it returns.
 */
#include "platform/base/codepage.h"
#include "platform/base/module.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/resources.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <vector>

using tarnwick::input::kShift;

namespace {

// A window procedure is handed no fixture, so the list is reached through this global. While it is
// null, ParentProc records nothing.
std::vector<std::pair<int, int>>* g_notifications = nullptr; // (id, code)

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && g_notifications != nullptr)
        g_notifications->push_back({LOWORD(wParam), HIWORD(wParam)});
    return DefWindowProcA(window, message, wParam, lParam);
}

class ControlsTest : public tarnwick::test::WindowTest {
protected:
    ControlsTest()
    {
        // The static runs this once per process, although a fixture is built for each test:
        // registering the same class name again would fail and return 0.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = ParentProc;
            windowClass.lpszClassName = "TarnwickParent";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        g_notifications = &notifications_;
        parent_ = CreateWindowExA(0, "TarnwickParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    ~ControlsTest() override { g_notifications = nullptr; }

    HWND Make(const char* className, const char* text, DWORD style, int id, int width = 100)
    {
        // For a child window the menu argument carries the control id, which comes back in the low
        // word of WM_COMMAND and is what Count() matches. Position and height are fixed, so two
        // controls made in one test overlap.
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, 20, parent_,
                               reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    }

    static std::string Text(HWND window)
    {
        // Text longer than 255 bytes would come back cut.
        char text[256];
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    static std::pair<int, int> Selection(HWND edit)
    {
        // The return value packs the start into the low word and the end into the high word, so
        // this works only for positions up to 65535.
        const auto packed = DWORD(SendMessageA(edit, EM_GETSEL, 0, 0));
        return {LOWORD(packed), HIWORD(packed)};
    }

    int Count(int id, int code) const
    {
        int count = 0;
        for (const auto& [sender, what] : notifications_)
            count += sender == id && what == code ? 1 : 0;
        return count;
    }

    std::vector<std::pair<int, int>> notifications_;
    HWND parent_ = nullptr;
};

} // namespace

TEST_F(ControlsTest, EditTypesOverTheSelectionAndNotifies)
{
    const HWND edit = Make("Edit", "hello", ES_AUTOHSCROLL, 7);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 1, 3);
    // Drops anything reported during setup, so that the EN_CHANGE count covers the typing alone.
    notifications_.clear();
    // E replaces the selected "el", giving "hElo", and Y goes in after it. Replacing a selection
    // counts as one change, so two keys give two notifications, and the caret ends at 3.
    tarnwick::input::TypeText("EY");
    Drain();
    EXPECT_EQ(Text(edit), "hEYlo");
    EXPECT_EQ(Selection(edit), std::make_pair(3, 3));
    EXPECT_EQ(Count(7, EN_CHANGE), 2);

    // Backspace removes the Y, leaving "hElo". Home moves the caret to 0, Shift+Right selects the
    // "h", and Delete removes that selection.
    tarnwick::input::PressKey(VK_BACK);
    tarnwick::input::PressKey(VK_HOME);
    tarnwick::input::PressKey(VK_RIGHT, kShift);
    tarnwick::input::PressKey(VK_DELETE);
    Drain();
    EXPECT_EQ(Text(edit), "Elo");

    tarnwick::input::PressKey(VK_RETURN);
    tarnwick::input::PressKey(VK_ESCAPE);
    Drain();
    EXPECT_EQ(Text(edit), "Elo") << "a single-line edit types no control characters";

    // An end of -1 stands for the end of the text, here 3.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 3));
    SetWindowTextA(edit, "new");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
}

TEST_F(ControlsTest, EditRefusesTextBeyondItsLimitOrWidth)
{
    const HWND limited = Make("Edit", "", ES_AUTOHSCROLL, 1);
    SendMessageA(limited, EM_LIMITTEXT, 3, 0);
    SetFocus(limited);
    tarnwick::input::TypeText("abcdef");
    Drain();
    EXPECT_EQ(Text(limited), "abc");
    // The "d" is the first character refused. The test asks for at least one notification and
    // leaves open whether every further refusal sends its own.
    EXPECT_GE(Count(1, EN_MAXTEXT), 1);

    // Without ES_AUTOHSCROLL, text stops at the visible width: 35 pixels hold five characters.
    const HWND narrow = Make("Edit", "", 0, 2, 35);
    SetFocus(narrow);
    tarnwick::input::TypeText("abcdefgh");
    Drain();
    EXPECT_EQ(Text(narrow), "abcde");
}

TEST_F(ControlsTest, EditScansDoubleByteCharactersWhole)
{
    tarnwick::ScopedCodePage page(tarnwick::CodePage::ShiftJis);
    // The bytes are a, 83, 5C, b, so the double-byte character fills positions 1 to 3. Its second
    // byte equals an ASCII backslash, which a bytewise scan would take for a character. The
    // literal is split because "b" would otherwise be read as part of the hex escape.
    const HWND edit = Make("Edit", "a\x83\x5C" "b", ES_AUTOHSCROLL, 1);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    tarnwick::input::PressKey(VK_LEFT);
    Drain();
    EXPECT_EQ(Selection(edit), std::make_pair(1, 1));
    // From 3, one Backspace has to remove both bytes; removing only 5C would leave a stray lead
    // byte before the "b".
    SendMessageA(edit, EM_SETSEL, 3, 3);
    tarnwick::input::PressKey(VK_BACK);
    Drain();
    EXPECT_EQ(Text(edit), "ab");
}

// Typing sends a character of several bytes one byte at a time. With room for only part of it,
// the edit once kept the part, and a name ending inside a character went to disk.
TEST_F(ControlsTest, EditTypesACharacterOfSeveralBytesWholeOrNotAtAll)
{
    struct Case {
        const char* what;
        tarnwick::CodePage page;
        int limit;
        const char* typed;
        const char* expected;
    };
    // The limit counts bytes: "ab" uses two, so a limit of 4 leaves two for a three-byte
    // character, which is then dropped entirely, while 5 admits it. The lone E6 is dropped for
    // another reason: there is plenty of room, but "z" cannot continue it, and "z" itself is kept.
    // In the single-byte page C3 is complete by itself, so it fills the third place and only A9 is
    // refused.
    const Case cases[] = {
        {"UTF-8, one byte of room for two", tarnwick::CodePage::Utf8, 3, "ab\xC3\xA9", "ab"},
        {"UTF-8, two bytes of room for three", tarnwick::CodePage::Utf8, 4, "ab\xE6\x97\xA5", "ab"},
        {"UTF-8, three bytes of room for four", tarnwick::CodePage::Utf8, 5, "ab\xF0\x9F\x98\x80", "ab"},
        {"UTF-8, room for it all", tarnwick::CodePage::Utf8, 5, "ab\xE6\x97\xA5", "ab\xE6\x97\xA5"},
        {"UTF-8, a lead byte that nothing follows on", tarnwick::CodePage::Utf8, 10, "a\xE6z", "az"},
        {"Shift-JIS, one byte of room for two", tarnwick::CodePage::ShiftJis, 3, "ab\x83\x5C", "ab"},
        {"Shift-JIS, room for it all", tarnwick::CodePage::ShiftJis, 4, "ab\x83\x5C", "ab\x83\x5C"},
        {"Latin-1, every byte a character", tarnwick::CodePage::SingleByte, 3, "ab\xC3\xA9", "ab\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tarnwick::ScopedCodePage page(c.page);
        // A new edit for each case keeps text, limit and any half-typed character from reaching
        // the next one.
        const HWND edit = Make("Edit", "", ES_AUTOHSCROLL, 1);
        SendMessageA(edit, EM_LIMITTEXT, WPARAM(c.limit), 0);
        SetFocus(edit);
        tarnwick::input::TypeText(c.typed);
        Drain();
        EXPECT_EQ(Text(edit), c.expected);
        // Must run while the case's code page is still in force, since the same bytes divide into
        // characters differently under another page.
        EXPECT_FALSE(tarnwick::EndsInsideCharacter(Text(edit)));
        DestroyWindow(edit);
    }
}

TEST_F(ControlsTest, ButtonsClickOnMouseAndSpaceButGroupBoxesDoNot)
{
    const HWND button = Make("Button", "&Go", BS_PUSHBUTTON | WS_TABSTOP, 9);
    const HWND group = Make("Button", "Frame", BS_GROUPBOX, 10);
    tarnwick::input::ClickCenter(button);
    Drain();
    EXPECT_EQ(GetFocus(), button);
    // Space goes to the window with the focus, so this relies on the click above having focused
    // the button. The two together make the two BN_CLICKED counted below.
    tarnwick::input::PressKey(VK_SPACE);
    tarnwick::input::ClickCenter(group);
    Drain();
    EXPECT_EQ(Count(9, BN_CLICKED), 2);
    EXPECT_EQ(Count(10, BN_CLICKED), 0);
    EXPECT_EQ(SendMessageA(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);

    EnableWindow(button, FALSE);
    tarnwick::input::ClickCenter(button);
    // BM_CLICK is sent straight to the button, so this checks that the control itself refuses, not
    // just that mouse input is kept away from it.
    SendMessageA(button, BM_CLICK, 0, 0);
    Drain();
    EXPECT_EQ(Count(9, BN_CLICKED), 2) << "a disabled button does not click";
}

TEST_F(ControlsTest, StaticsKeepTheirTextStyleAndFont)
{
    const HWND label = Make("Static", "T a r n w i c k", SS_CENTER | SS_CENTERIMAGE, 1011);
    EXPECT_EQ(Text(label), "T a r n w i c k");
    // SS_CENTERIMAGE lies outside SS_TYPEMASK, so the mask leaves just the SS_CENTER type.
    EXPECT_EQ(GetWindowLongPtrA(label, GWL_STYLE) & SS_TYPEMASK, LONG_PTR(SS_CENTER));
    EXPECT_EQ(SendMessageA(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // No such font exists; the number only has to come back unchanged from WM_GETFONT.
    const HFONT font = reinterpret_cast<HFONT>(std::uintptr_t(0x1234));
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), font);
}

TEST_F(ControlsTest, APictureStaticShowsItsResourceAtTheResourcesSize)
{
    tarnwick::gdi::BitmapResource bitmap;
    bitmap.width = 5;
    bitmap.height = 3;
    bitmap.bitsPerPixel = 8;
    bitmap.colorTable = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // One index per pixel, 5 * 3 = 15, all pointing at the second colour, white.
    bitmap.indices.assign(15, 1);
    ASSERT_TRUE(tarnwick::gdi::RegisterBitmapResource(4242, bitmap));
    // Counted after registration, so that the differences below come from the static alone.
    const int before = tarnwick::gdi::LiveObjectCount();

    // "#4242" names the resource by number. The 117 by 32 asked for gives way to the bitmap's own
    // 5 by 3.
    const HWND picture = CreateWindowExA(0, "Static", "#4242", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_REALSIZEIMAGE, 10,
                                         10, 117, 32, parent_, reinterpret_cast<HMENU>(1010), tarnwick::ProgramModule(),
                                         nullptr);
    const HANDLE image = tarnwick::user::GetStaticImage(picture);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(tarnwick::gdi::LiveObjectCount(), before + 1);
    EXPECT_EQ(reinterpret_cast<HANDLE>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)), image);
    RECT client{};
    GetClientRect(picture, &client);
    EXPECT_EQ(client.right, 5);
    EXPECT_EQ(client.bottom, 3);
    EXPECT_EQ(Text(picture), "") << "the resource name is not text";

    DestroyWindow(picture);
    EXPECT_EQ(tarnwick::gdi::LiveObjectCount(), before) << "the static frees the picture it loaded";
    tarnwick::gdi::UnregisterBitmapResource(4242);

    // Nothing is registered under 4243, so the static ends up without an image.
    const HWND missing = CreateWindowExA(0, "Static", "#4243", WS_CHILD | SS_BITMAP, 0, 0, 20, 20, parent_, nullptr,
                                         tarnwick::ProgramModule(), nullptr);
    EXPECT_EQ(tarnwick::user::GetStaticImage(missing), nullptr);
}
