#include "tests/app/TarnwickFixture.h"

#include <functional>

using tarnwick::input::kAlt;
using tarnwick::test::TarnwickTest;

namespace {

class FocusAfterDialogsTest : public TarnwickTest {
public:
    using TarnwickTest::Enter;
    using TarnwickTest::Search;
    tarnwick::display::ScriptedDriver& Driver() { return driver_; }
    std::string Path() const { return tree_.path(); }
};

// Each dialog that Tarnwick opens over its main window; once it is closed, the keys a person
// types must reach the window that had the focus, not the main window itself.
struct Case {
    const char* name;
    std::function<void(FocusAfterDialogsTest&)> open; // queues what leads to the dialog and closes it
    int focusId;                                     // the control that has the focus afterwards
};

// The label editor is not a control of the dialog: it stands for itself in the table.
constexpr int kLabelEditor = -1;

HWND Focused(int id)
{
    return id == kLabelEditor ? tarnwick::user::GetListEditor(GetDlgItem(GetActiveWindow(), IDC_RESULTS))
                              : GetDlgItem(GetActiveWindow(), id);
}

std::string TextOf(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

} // namespace

TEST_F(FocusAfterDialogsTest, TypingReachesTheFocusedControlOnceADialogHasClosed)
{
    const Case cases[] = {
        {"the chooser cancelled",
         [](FocusAfterDialogsTest& self) {
             self.Enter(IDC_LIMIT, "4");
             self.Driver().Key('B', kAlt).Key(VK_ESCAPE);
         },
         IDC_LIMIT},
        {"the chooser answered with OK",
         [](FocusAfterDialogsTest& self) {
             self.Enter(IDC_FOLDER, self.Path());
             self.Driver().Key('B', kAlt).Key(VK_RETURN);
         },
         IDC_FOLDER},
        {"the zero-limit message",
         [](FocusAfterDialogsTest& self) {
             self.Search(self.Path(), "0");
             self.Driver().AnswerMessageBox();
         },
         IDC_LIMIT},
        {"the refused-limit message",
         [](FocusAfterDialogsTest& self) {
             self.Search(self.Path(), "x");
             self.Driver().AnswerMessageBox();
         },
         IDC_LIMIT},
        {"the refused-name message",
         [](FocusAfterDialogsTest& self) {
             self.Search(self.Path(), "5");
             self.Driver().Key(VK_TAB).Key(VK_TAB).Key(VK_DOWN).Key(VK_F2).Type("a|b").Key(VK_RETURN).AnswerMessageBox();
         },
         kLabelEditor},
    };
    tree_.AddFile("a long name.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        driver_.Then(std::string("type after ") + c.name, [&c] {
            EXPECT_EQ(GetFocus(), Focused(c.focusId)) << "the focus after " << c.name;
            EXPECT_NE(GetFocus(), nullptr);
        });
        driver_.Key(VK_END).Type("7");
        driver_.Then(std::string("look after ") + c.name, [&c] {
            const std::string text = TextOf(Focused(c.focusId));
            EXPECT_FALSE(text.empty() || text.back() != '7') << "'" << text << "' after " << c.name;
        });
        if (c.focusId == kLabelEditor)
            driver_.Key(VK_ESCAPE); // ends the editor; in a field it would end the dialog
    }
    Run();
    EXPECT_EQ(MessageTexts().size(), 3u);
}
