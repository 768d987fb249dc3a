/*
 * Runs the dialog to check how help is shown and what it says. The first test gives the dialog a
 * PATH with only a scripted opener, or with none, and tells from the opener's record and the
 * driver's message boxes whether the page was opened or the text shown. The second opens a row's
 * menu, keeps its texts and looks each of them up in the help text.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/user/menu.h"
#include "resources/help.h"
#include "tests/support/ScopedEnvironment.h"

#include <sys/stat.h>

using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

TEST_F(TarnwickTest, HelpOpensThePageInTheBrowserOrShowsTheSameTextInABox)
{
    // A stand-in for the desktop's opener: it writes down its arguments, one a line, and ends
    // with the status the case asks for.
    TempTree tools;
    tools.AddFile("page/tarnwick.html", "<p>help</p>");
    tools.AddFolder("no opener");
    const std::string page = tools.path("page/tarnwick.html");
    const std::string record = tools.path("record");

    struct Case {
        const char* name;
        int openerStatus;  // -1: no opener on PATH at all
        bool pageThere;
        bool byKey;        // F1, or else the Help command sent to the dialog
        bool opened;       // the opener was started with the page
        bool box;          // the help text was shown in a box
    };
    const Case cases[] = {
        {"F1 opens the page", 0, true, true, true, false},
        {"the Help command opens the page", 0, true, false, true, false},
        {"an opener that fails leaves the text in a box", 3, true, true, true, true},
        {"no opener: the text in a box", -1, true, true, false, true},
        {"no page: the text in a box, nothing started", 0, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The opener appends to its record, so one left by an earlier case would pass for a start
        // in this one.
        std::filesystem::remove(record);
        std::string bin = tools.path("no opener");
        if (c.openerStatus >= 0) {
            bin = tools.path("bin" + std::to_string(c.openerStatus));
            // With the page as its only argument the script writes one line; an extra argument
            // would add another and fail the comparison below. Status 3 still leaves a record, as
            // the line is written before the exit.
            tools.AddFile("bin" + std::to_string(c.openerStatus) + "/xdg-open",
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\nexit " + std::to_string(c.openerStatus) + "\n");
            ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
        }
        // Replaces the whole PATH, so the desktop's real opener is not found there and no browser
        // starts during the test.
        const ScopedEnvironment path("PATH", bin.c_str());
        const std::string helpPath = c.pageThere ? page : tools.path("page/missing.html");
        // `helpPath` is a local that outlives Run(), so the pointer stays valid while the dialog
        // is up.
        app_.m_pszHelpFilePath = helpPath.c_str();

        // All the cases share one driver, so each is judged by how many boxes it adds.
        const std::size_t boxesBefore = driver_.MessageBoxes().size();
        if (c.byKey)
            driver_.Key(VK_F1);
        else
            driver_.Then("send the Help command", [] { SendMessageA(Dialog(), WM_COMMAND, ID_HELP, 0); });
        if (c.box)
            driver_.AnswerMessageBox();
        Run();

        EXPECT_TRUE(driver_.Finished());
        if (c.opened)
            EXPECT_EQ(tools.Exists("record") ? tools.ReadFile("record") : "(not started)", page + "\n");
        else
            EXPECT_FALSE(tools.Exists("record"));
        ASSERT_EQ(driver_.MessageBoxes().size(), boxesBefore + (c.box ? 1 : 0));
        if (c.box) {
            const auto& box = driver_.MessageBoxes().back();
            EXPECT_EQ(box.caption, "test_app");
            for (const char* part : {"bytes", "RETURN or F2", "RETURN while editing: accepts the new name and moves on",
                                     "ESC while editing: aborts", "ESC: quits"})
                EXPECT_NE(box.text.find(part), std::string::npos) << part << " in\n" << box.text;
            EXPECT_EQ(box.text.find("help file"), std::string::npos);
        }
    }
}

// The help names every command of a row's menu, and every key the list takes, so that it cannot
// fall behind what the window offers.
TEST_F(TarnwickTest, HelpNamesEveryCommandOfTheRowMenuAndEveryKeyOfTheList)
{
    tree_.AddFile("a very long report name.txt", "report");
    Search(tree_.path(), "12");
    tarnwick::user::MenuView view;
    driver_.Then("open the menu", [] {
        const HWND list = Item(IDC_RESULTS);
        SetFocus(list);
        LVITEMA state{};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    });
    // The menu has to be read while it is open; ESC then closes it. `view` is declared outside the
    // step so that its texts are still there after Run().
    driver_.Key(VK_APPS)
        .Then("read the menu", [&view] { ASSERT_TRUE(tarnwick::user::GetMenuView(tarnwick::user::GetOpenMenuWindow(), view)); })
        .Key(VK_ESCAPE);
    Run();

    const std::string help = tarnwick::resources::HelpText();
    std::vector<std::string> named;
    for (std::string text : view.texts) {
        std::erase(text, '&');
        // What follows the tab is the shortcut: "&Copy\tCtrl+C" would give "Ctrl+C" and "Copy",
        // each looked up on its own.
        const std::size_t tab = text.find('\t');
        if (tab != std::string::npos) {
            named.push_back(text.substr(tab + 1));
            text.erase(tab);
        }
        if (!text.empty())
            named.push_back(text);
    }
    // A failed assertion inside the step ends only that step, so this one stops the test when the
    // menu gave too few names for the lookups below to prove anything.
    ASSERT_GE(named.size(), 8u) << "the menu was read";
    // The keys the list itself takes, besides the menu's.
    for (const char* key : {"Ctrl+C", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Z", "RETURN", "F2", "F1", "Shift+F10"})
        named.push_back(key);
    for (const std::string& name : named)
        EXPECT_NE(help.find(name), std::string::npos) << '"' << name << "\" is not in the help:\n" << help;
}
