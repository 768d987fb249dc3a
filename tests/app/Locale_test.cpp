// The program in the C locale (LANG=C in a container, an ssh session, env -i): names are UTF-8
// all the same, so what is shortened or typed reaches the disk in whole characters.

#include "tests/app/TarnwickFixture.h"

#include "platform/base/codepage.h"

#include <clocale>

using tarnwick::input::kShift;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TarnwickTest;

namespace {

class LocaleTest : public TarnwickTest {
protected:
    LocaleTest() { tarnwick::InitCodePageFromEnvironment(); }
    ~LocaleTest() override { std::setlocale(LC_CTYPE, "C"); }

    // Queues opening the editor on a row, by the row's menu or by F2.
    void EditRow(const std::string& name, bool bShorten)
    {
        driver_.Then("focus " + name, [name] {
            const HWND list = Item(IDC_RESULTS);
            SetFocus(list);
            int row = -1;
            for (int i = 0; i < tarnwick::user::GetListRowCount(list); ++i)
                if (tarnwick::user::GetListCellText(list, i, 0) == name)
                    row = i;
            ASSERT_NE(row, -1) << name << " is not listed";
            LVITEMA state{};
            state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            state.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
        });
        if (bShorten)
            driver_.Key(VK_F10, kShift).Type("s");
        else
            driver_.Key(VK_F2).Key('A', tarnwick::input::kControl);
    }

    ScopedEnvironment lcAll_{"LC_ALL", "C"};
    ScopedEnvironment lang_{"LANG", "C"};
    tarnwick::ScopedCodePage page_{tarnwick::ActiveCodePage()};
};

} // namespace

TEST_F(LocaleTest, UnderTheCLocaleNamesAreShortenedAndTypedInWholeCharacters)
{
    struct Case {
        const char* what;
        const char* name;
        const char* typed; // nullptr: Shorten to the limit, and RETURN takes its suggestion
        const char* expected;
    };
    const Case cases[] = {
        {"Japanese, shortened", "\u65E5\u672C\u8A9E\u306E\u30D5\u30A1\u30A4\u30EB\u540D\u306F\u3068\u3066\u3082\u9577\u3044.txt",
         nullptr, "\u65E5\u672C\u8A9E\u306E\u30D5.txt"},
        {"an accent that would have been cut off", "The shop's cafe\u0301 menu.txt", nullptr, "The shop's caf.txt"},
        {"a family emoji, shortened", "ab\U0001F468\u200D\U0001F469\u200D\U0001F467 at the beach.jpg", nullptr, "ab.jpg"},
        {"Japanese, typed", "a long name to be typed over.txt", "\u540D\u524D.txt", "\u540D\u524D.txt"},
    };
    for (const auto& c : cases)
        tree_.AddFile(c.name, c.what);
    Search(tree_.path(), "20");
    for (const auto& c : cases) {
        EditRow(c.name, c.typed == nullptr);
        if (c.typed != nullptr)
            driver_.Type(c.typed);
        driver_.Key(VK_RETURN).Key(VK_ESCAPE);
    }
    Run();
    EXPECT_TRUE(driver_.MessageBoxes().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree_.ReadFile(c.expected), c.what);
        EXPECT_FALSE(tree_.Exists(c.name));
    }
}
