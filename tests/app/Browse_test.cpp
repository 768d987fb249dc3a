/*
 * Drives the Browse button and its folder chooser, and checks which of the dialog's fields, title
 * and current directory follow the choice. Tests queue their steps and nothing is played until
 * Run, so results that steps write to local variables are read only after it.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/shell/shlobj.h"

using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

namespace {

class BrowseTest : public TarnwickTest {
protected:
    BrowseTest()
    {
        // These two folders can exist side by side only where file names are case-sensitive.
        tree_.AddFolder("Data");
        tree_.AddFolder("data");
        tree_.AddFile("a long file name");
    }

    // Opens the chooser, looks at it, and picks a folder (or cancels with an empty path).
    void Browse(const std::string& pick, std::string* openedOn = nullptr)
    {
        driver_.Click(IDC_BROWSE).Then("use the chooser", [pick, openedOn] {
            const HWND chooser = GetActiveWindow();
            EXPECT_EQ(Text(chooser).empty(), false);
            const HWND status = GetDlgItem(chooser, tarnwick::shell::kChooserStatusId);
            if (openedOn != nullptr)
                *openedOn = Text(status);
            if (!pick.empty()) {
                SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(pick.c_str()));
                EXPECT_EQ(Text(status), pick) << "the status line follows the selection";
            }
        });
        driver_.Key(pick.empty() ? VK_ESCAPE : VK_RETURN);
    }

    void ExpectState(const std::string& folderField, const std::string& title, const std::string& directory,
                     const std::string& limitField)
    {
        // The expected texts are captured by copy, as the step is played after this call has
        // returned.
        driver_.Then("look at the dialog", [=] {
            EXPECT_EQ(Text(Item(IDC_FOLDER)), folderField);
            EXPECT_EQ(Text(Item(IDC_LIMIT)), limitField);
            EXPECT_EQ(Text(Dialog()), title);
            char current[MAX_PATH];
            GetCurrentDirectoryA(MAX_PATH, current);
            EXPECT_EQ(std::string(current), directory);
        });
    }
};

} // namespace

TEST_F(BrowseTest, CancelOrTheSameFolderChangesNothing)
{
    std::string openedOn;
    Enter(IDC_FOLDER, "typed but not taken");
    Enter(IDC_LIMIT, "42");
    Browse("", &openedOn);
    ExpectState("typed but not taken", "Tarnwick - " + tree_.path(), tree_.path(), "42");
    // Choosing the stored folder again counts as no change, so even the typed texts stay.
    Browse(tree_.path());
    ExpectState("typed but not taken", "Tarnwick - " + tree_.path(), tree_.path(), "42");
    Run();
    EXPECT_EQ(openedOn, tree_.path()) << "the chooser opens on the stored folder, not the typed one";
}

TEST_F(BrowseTest, AFolderDifferingOnlyInLetterCaseIsTakenOver)
{
    Search(tree_.path("data"), "3");
    Browse(tree_.path("Data"));
    ExpectState(tree_.path("Data"), "Tarnwick - " + tree_.path("Data"), tree_.path("Data"), "3");
    Run();
}

// The typed 99 was never searched with, so the field falls back to 3, the limit of the last
// search, while that search's rows remain.
TEST_F(BrowseTest, ATypedLimitGivesWayToTheStoredOneAndTheRowsStay)
{
    std::vector<Row> rows;
    Search(tree_.path(), "3");
    Enter(IDC_LIMIT, "99");
    Browse(tree_.path("data"));
    ExpectState(tree_.path("data"), "Tarnwick - " + tree_.path("data"), tree_.path("data"), "3");
    KeepRows(rows);
    Run();
    // The name has 16 bytes, which is over the limit of 3.
    EXPECT_EQ(rows, (std::vector<Row>{{"a long file name", "16", Folder()}}));
}

// No search has stored a limit yet, so the typed 7 gives way to 0.
TEST_F(BrowseTest, BeforeAnyGoTheLimitFieldShowsZeroAgain)
{
    Enter(IDC_LIMIT, "7");
    Browse(tree_.path("data"));
    ExpectState(tree_.path("data"), "Tarnwick - " + tree_.path("data"), tree_.path("data"), "0");
    Run();
}
