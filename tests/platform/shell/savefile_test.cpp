// The save dialog over real temporary folders, answered by scripted keys.

#include "platform/shell/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/msgbox.h"
#include "tests/support/StallMount.h"
#include "tests/support/TempTree.h"
#include "tests/support/WindowTest.h"

#include <cstring>
#include <string>
#include <vector>

using tarnwick::shell::kSaveFolderId;
using tarnwick::shell::kSaveNameId;
using tarnwick::test::TempTree;

namespace {

// The buffer starts empty, so a control that isn't there reads as an empty text.
std::string TextOf(HWND window)
{
    char text[MAX_PATH + 16] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Each test gets a fresh folder holding the file taken.csv, with the contents "old", and the empty
// folder sub. Tests queue their input through Save, which runs the dialog to its end and checks
// what holds for any outcome.
class SaveDialogTest : public tarnwick::test::WindowTest {
protected:
    SaveDialogTest()
    {
        tree_.AddFile("taken.csv", "old");
        tree_.AddFolder("sub");
    }

    // Runs the dialog as Tarnwick does: the folder and name it opens with are recorded, then
    // `steps` are queued. Gives the path chosen, or "(cancelled)".
    std::string Save(const std::function<void()>& steps, DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST)
    {
        // Queued ahead of the caller's steps, so it sees the dialog as it opened, before any
        // typing changes the name.
        driver_.Then("look at the dialog", [this] {
            const HWND dialog = GetActiveWindow();
            caption_ = TextOf(dialog);
            shownFolder_ = TextOf(GetDlgItem(dialog, kSaveFolderId));
            shownName_ = TextOf(GetDlgItem(dialog, kSaveNameId));
            focusOnName_ = GetFocus() == GetDlgItem(dialog, kSaveNameId);
        });
        // Queues the caller's steps; they run later, inside GetSaveFileNameA. They must end the
        // dialog, or the call below does not return.
        steps();
        // Used both ways: it carries the proposed name in and the chosen path out.
        char file[MAX_PATH] = "long names.csv";
        OPENFILENAMEA info{};
        info.lStructSize = sizeof info;
        info.lpstrFile = file;
        info.nMaxFile = MAX_PATH;
        // A test that leaves initialDir_ empty passes null, and the dialog then opens on the
        // current directory.
        info.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
        info.lpstrDefExt = "csv";
        info.Flags = flags;
        const BOOL saved = GetSaveFileNameA(&info);
        // Checked before the early return, so that cancelled runs are held to it too.
        EXPECT_TRUE(driver_.Finished());
        if (!saved)
            return "(cancelled)";
        // nFileOffset must point at the name after the last slash. For "/t/sub/mine.csv" it is 7,
        // where "mine.csv" starts.
        EXPECT_EQ(std::string(file + info.nFileOffset), std::string(std::strrchr(file, '/') + 1));
        return file;
    }

    TempTree tree_;
    std::string initialDir_;
    std::string caption_, shownFolder_, shownName_;
    bool focusOnName_ = false;
};

} // namespace

TEST_F(SaveDialogTest, OpensOnTheFolderWithTheNameSelectedAndSavesWhatIsTyped)
{
    // The trailing slash is deliberate input: the dialog must show the folder without it.
    initialDir_ = tree_.path() + "/sub/";
    const std::string chosen = Save([this] { driver_.Type("mine").Key(VK_RETURN); });
    EXPECT_EQ(caption_, "Save As");
    EXPECT_EQ(shownFolder_, tree_.path("sub"));
    EXPECT_EQ(shownName_, "long names.csv");
    EXPECT_TRUE(focusOnName_);
    EXPECT_EQ(chosen, tree_.path("sub/mine.csv")) << "typing replaced the selected name; the extension was added";
}

TEST_F(SaveDialogTest, WhatTheTypedNameBecomes)
{
    // initialDir_ stays empty in this test, so this is the folder the dialog opens on and the one
    // relative names are resolved against.
    ASSERT_EQ(chdir(tree_.path().c_str()), 0);
    struct Case {
        const char* typed;
        std::string chosen;
    };
    // The default extension is added only to a name that has none, so with.txt keeps its own. A
    // folder in the typed name is followed from the shown folder, and ".." is resolved in the
    // result.
    const Case cases[] = {
        {"plain", tree_.path("plain.csv")},
        {"with.txt", tree_.path("with.txt")},
        {"sub/inner", tree_.path("sub/inner.csv")},
        {"sub/../up", tree_.path("up.csv")},
        {"", "(cancelled)"}, // nothing typed: Save only beeps, and ESC cancels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = c.typed;
        EXPECT_EQ(Save([&] {
                      // Clears the proposed name, which is selected at the start. Without this the
                      // empty case would save "long names.csv".
                      driver_.Key(VK_DELETE);
                      if (!typed.empty())
                          driver_.Type(typed);
                      driver_.Key(VK_RETURN);
                      if (typed.empty())
                          driver_.Key(VK_ESCAPE);
                  }),
                  c.chosen);
        EXPECT_EQ(shownFolder_, tree_.path()) << "the current directory without a folder given";
    }
    EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyWhenThePersonSaysSo)
{
    initialDir_ = tree_.path();
    struct Case {
        const char* name;
        bool replace;
        std::string chosen;
    };
    const Case cases[] = {
        {"kept: the box is cancelled, then so is the dialog", false, "(cancelled)"},
        {"replaced: the box is answered OK", true, tree_.path("taken.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The driver's list of message boxes grows over both cases, so the check below counts from
        // here.
        const std::size_t before = driver_.MessageBoxes().size();
        const bool replace = c.replace;
        EXPECT_EQ(Save([&] {
                      driver_.Type("taken").Key(VK_RETURN);
                      if (replace) {
                          driver_.AnswerMessageBox();
                      } else {
                          // The first ESC closes only the box. The typed name must still be there
                          // with the focus on it, and it takes the second ESC to cancel the
                          // dialog.
                          driver_.Key(VK_ESCAPE).Then("back in the dialog", [] {
                              EXPECT_EQ(TextOf(GetFocus()), "taken");
                          });
                          driver_.Key(VK_ESCAPE);
                      }
                  }),
                  c.chosen);
        if (replace) {
            ASSERT_EQ(driver_.MessageBoxes().size(), before + 1);
            EXPECT_EQ(driver_.MessageBoxes().back().text, "taken.csv already exists.\nDo you want to replace it?");
            // The mask leaves just the kind of buttons, so icon or default-button flags don't
            // matter to the check.
            EXPECT_EQ(driver_.MessageBoxes().back().type & MB_TYPEMASK, MB_OKCANCEL);
        }
    }
    EXPECT_EQ(tree_.ReadFile("taken.csv"), "old") << "the dialog itself writes nothing";
}

TEST_F(SaveDialogTest, WithoutTheOverwritePromptAnExistingFileIsChosenAtOnce)
{
    initialDir_ = tree_.path();
    // No answer to a message box is queued, as none may open: the name must be accepted on the
    // first RETURN.
    EXPECT_EQ(Save([this] { driver_.Type("taken").Key(VK_RETURN); }, OFN_PATHMUSTEXIST), tree_.path("taken.csv"));
    EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(SaveDialogTest, AMissingFolderOrAFolderIsRefusedAndTheDialogStays)
{
    initialDir_ = tree_.path();
    struct Case {
        const char* typed;
        const char* message;
    };
    // The second case has a folder name that merely begins like the existing "sub", which must not
    // count as a match. The third names an existing folder and gets a message of its own.
    const Case cases[] = {
        {"missing/name", "missing/name\nThe folder does not exist.\nCheck the path and try again."},
        {"sub.d/x", "sub.d/x\nThe folder does not exist.\nCheck the path and try again."},
        {"sub/", "sub/\nThis is a folder. Type the name of a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = c.typed;
        // After the box is answered, "ok" must replace the refused text rather than follow it, as
        // the result is ok.csv in the tree's own folder.
        EXPECT_EQ(Save([&] { driver_.Type(typed).Key(VK_RETURN).AnswerMessageBox().Type("ok").Key(VK_RETURN); }),
                  tree_.path("ok.csv"));
        // Stops here when no box was shown, since back() on an empty vector is undefined.
        ASSERT_FALSE(driver_.MessageBoxes().empty());
        EXPECT_EQ(driver_.MessageBoxes().back().text, c.message);
    }
}

// Uses no fixture, so there is no scripted input that could answer a dialog; both calls have to
// fail before one opens.
TEST(SaveDialogErrors, AWrongStructureOrNoBufferFailsWithoutADialog)
{
    char file[4] = "";
    OPENFILENAMEA wrongSize{};
    // One byte short is enough to be refused: the size must match exactly. The rest of the
    // structure is valid, so the error can come only from the size.
    wrongSize.lStructSize = sizeof wrongSize - 1;
    wrongSize.lpstrFile = file;
    wrongSize.nMaxFile = sizeof file;
    EXPECT_FALSE(GetSaveFileNameA(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    OPENFILENAMEA noBuffer{};
    // The size is right this time and lpstrFile stays null from the initialization, so the call
    // gets past the size check and reports the other error.
    noBuffer.lStructSize = sizeof noBuffer;
    EXPECT_FALSE(GetSaveFileNameA(&noBuffer));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

namespace {

// A folder whose server has stopped answering is not waited for: the dialog says so at once and
// goes on answering.
TEST_F(SaveDialogTest, AFolderThatDoesNotAnswerIsRefusedAtOnce)
{
    tarnwick::test::TempTree source;
    tree_.AddFolder("mnt");
    tarnwick::test::StallMount mount(source.path(), tree_.path("mnt"), {});
    if (!mount.Unavailable().empty())
        GTEST_SKIP() << mount.Unavailable();
    initialDir_ = tree_.path();
    // Stopped only after the mount is known to work and before the dialog opens, so the server is
    // silent for the whole run.
    mount.Stop();
    EXPECT_EQ(Save([&] { driver_.Type("mnt/list").Key(VK_RETURN).AnswerMessageBox().Type("ok").Key(VK_RETURN); }),
              tree_.path("ok.csv"));
    // Comes after Save, which shows that the dialog refused the name and took another one while
    // the server was still silent.
    mount.Resume();
    ASSERT_FALSE(driver_.MessageBoxes().empty());
    EXPECT_EQ(driver_.MessageBoxes().back().text, "mnt/list\nThe folder does not answer.\nTry again later, or choose another folder.");
}

} // namespace
