#include "tests/app/TarnwickFixture.h"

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
        // The script appends to the record, so one left from the case before would pass for a
        // start in this one.
        std::filesystem::remove(record);
        std::string bin = tools.path("no opener");
        if (c.openerStatus >= 0) {
            // Each status gets its own folder, such as bin3 for a script that ends with 3. Without
            // an opener the path leads to an empty folder.
            bin = tools.path("bin" + std::to_string(c.openerStatus));
            tools.AddFile("bin" + std::to_string(c.openerStatus) + "/xdg-open",
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\nexit " + std::to_string(c.openerStatus) + "\n");
            ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
        }
        // Replaces the whole search path, so an opener installed on the machine cannot be found;
        // it lasts for this case only.
        const ScopedEnvironment path("PATH", bin.c_str());
        const std::string helpPath = c.pageThere ? page : tools.path("page/missing.html");
        // The application is given just the pointer, so the string must live until Run has
        // returned.
        app_.m_pszHelpFilePath = helpPath.c_str();

        // The driver's list grows over the cases, so each case counts only what it added.
        const std::size_t boxesBefore = driver_.MessageBoxes().size();
        if (c.byKey)
            driver_.Key(VK_F1);
        else
            driver_.Then("send the Help command", [] { SendMessageA(Dialog(), WM_COMMAND, ID_HELP, 0); });
        if (c.box)
            driver_.AnswerMessageBox();
        Run();

        EXPECT_TRUE(driver_.Finished());
        // An exact match means the opener was started once with the page as its single argument; a
        // second start or argument would add a line.
        if (c.opened)
            EXPECT_EQ(tools.Exists("record") ? tools.ReadFile("record") : "(not started)", page + "\n");
        else
            EXPECT_FALSE(tools.Exists("record"));
        // This has to stop the test on failure, because the last box is read below and would be
        // missing or belong to an earlier case.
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
