/*
 * Checks that copying text into a short buffer stops at a character boundary under a double-byte
 * code page. A string resource and a window class share one text, so LoadStringA and GetClassNameA
 * are held to the same expectations. The code page is switched for each case, while the class and
 * the window are made once.
 */
#include "platform/base/codepage.h"
#include "platform/base/module.h"
#include "platform/user/dialog.h"
#include "tests/support/WindowTest.h"

#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

namespace {

// "ab" and katakana so, whose trail byte is '\', then "c".
constexpr const char* kText = "ab\x83\x5C" "c";
constexpr UINT kStringId = 4711;

class WholeCharsTest : public tarnwick::test::WindowTest {};

} // namespace

TEST_F(WholeCharsTest, StringsAndClassNamesAreNeverCutInsideACharacter)
{
    tarnwick::user::RegisterString(kStringId, kText);
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kText;
        return RegisterClassA(&windowClass);
    }();
    ASSERT_NE(atom, 0);
    const HWND window = CreateWindowExA(0, kText, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    struct Case {
        const char* name;
        CodePage page;
        int size;
        std::string expected;
    };
    // The size includes the terminator. Size 4 leaves room for three bytes, but the third is the
    // lead byte 83, so Shift-JIS keeps just "ab" and returns 2. The single-byte page sees a
    // complete character there and returns 3.
    const Case cases[] = {
        {"room for all", CodePage::ShiftJis, 6, kText},
        {"half of so left out", CodePage::ShiftJis, 4, "ab"},
        {"so whole, c left out", CodePage::ShiftJis, 5, "ab\x83\x5C"},
        {"single-byte page cuts anywhere", CodePage::SingleByte, 4, "ab\x83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        char text[16];
        EXPECT_EQ(LoadStringA(tarnwick::ProgramModule(), kStringId, text, c.size), int(c.expected.size()));
        EXPECT_EQ(std::string(text), c.expected) << "LoadStringA";
        char className[16];
        EXPECT_EQ(GetClassNameA(window, className, c.size), int(c.expected.size()));
        EXPECT_EQ(std::string(className), c.expected) << "GetClassNameA";
    }
}
