/*
 * Starts the whole program through AfxWinMain once for each row of a table of command lines, and
 * compares its exit code, console output, message boxes and the folder its dialog opens on.
 * Arguments installs the command line for one pass of the loop. The driver's steps must be queued
 * before AfxWinMain, which returns only when the dialog has closed or the console answer is
 * written.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/base/module.h"

#include <optional>

using tarnwick::test::TarnwickTest;

namespace {

// Sets the program's arguments for one run and takes them back at the end.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> args)
        : storage_(std::move(args))
    {
        storage_.insert(storage_.begin(), "test_app");
        // Pointers are taken only after the insert above: inserting moves the strings, and a short
        // one can keep its characters inside the string object, so an earlier pointer could
        // dangle.
        for (auto& arg : storage_)
            pointers_.push_back(arg.data());
        // The list ends in a null pointer as argv does, and the count passed on leaves it out.
        pointers_.push_back(nullptr);
        tarnwick::SetProgramArguments(int(storage_.size()), pointers_.data());
    }
    // The program's arguments are cleared while storage_ still exists, because members are
    // destroyed after this body.
    ~Arguments() { tarnwick::SetProgramArguments(0, nullptr); }
    // A copy's pointers_ would still point into the storage_ of the original.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

std::string Current()
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    return current;
}

} // namespace

TEST_F(TarnwickTest, CommandLineChoosesTheStartingFolderOrAnswersOnTheConsole)
{
    tree_.AddFolder("Music");
    tree_.AddFolder("-dash");
    tree_.AddFile("a file");
    const std::string usage = "Usage: test_app [FOLDER]\n";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        // The folder the dialog opens on, relative to the tree; none when no dialog opens.
        std::optional<std::string> opensOn;
        // An empty out or err means that stream must stay empty; other text has only to occur
        // somewhere in it.
        std::string out;      // stdout holds this
        std::string err;      // stderr holds this
        bool cannotOpen = false; // a message box says the folder cannot be opened
    };
    // A dash word before -- is read as an option, so "Music -dash --" fails on an unknown option,
    // while "-- Music -dash" fails on a second folder.
    const Case cases[] = {
        {"no argument keeps the current folder", {}, 0, "", "", ""},
        {"a relative folder", {"Music"}, 0, "Music", "", ""},
        {"an absolute folder", {tree_.path("Music")}, 0, "Music", "", ""},
        {"a folder after -- may start with a dash", {"--", "-dash"}, 0, "-dash", "", ""},
        {"a missing folder is reported, and the start is as usual", {"no such folder"}, 0, "", "", "", true},
        {"a file is no folder", {"a file"}, 0, "", "", "", true},
        {"--help", {"--help"}, 0, std::nullopt, usage + "Lists the files below FOLDER", ""},
        {"--help after a folder", {"Music", "--help"}, 0, std::nullopt, usage, ""},
        {"--version", {"--version"}, 0, std::nullopt, "test_app 1.0.0\n", ""},
        {"help outweighs the version", {"--version", "--help"}, 0, std::nullopt, usage, ""},
        {"an unknown short option", {"-x"}, 2, std::nullopt, "", "test_app: unknown option '-x'\n" + usage},
        {"an unknown long option", {"--folder=Music"}, 2, std::nullopt, "", "unknown option '--folder=Music'"},
        {"a single dash", {"-"}, 2, std::nullopt, "", "unknown option '-'"},
        {"-h is not --help", {"-h"}, 2, std::nullopt, "", "unknown option '-h'"},
        {"a usage error outweighs --help", {"--help", "-v"}, 2, std::nullopt, "", "unknown option '-v'"},
        {"two folders", {"Music", "-dash", "--"}, 2, std::nullopt, "", "unknown option '-dash'"},
        {"two folders after --", {"--", "Music", "-dash"}, 2, std::nullopt, "", "'-dash' is a second one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the process in another folder, and relative arguments are
        // resolved from here.
        ASSERT_EQ(chdir(tree_.path().c_str()), 0);
        const Arguments arguments(c.args);
        // The driver's list of boxes grows over the whole loop, so only the difference counts for
        // this case.
        const std::size_t boxesBefore = driver_.MessageBoxes().size();
        if (c.cannotOpen)
            driver_.AnswerMessageBox();
        std::string title;
        std::string current;
        if (c.opensOn) {
            driver_.Then("look at the opening dialog", [&] {
                title = Text(Dialog());
                current = Current();
            });
            driver_.Key(VK_ESCAPE);
        }

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exitCode = AfxWinMain();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_TRUE(driver_.Finished());
        if (c.out.empty())
            EXPECT_EQ(out, "");
        else
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
        if (c.err.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
        if (c.opensOn) {
            const std::string folder = c.opensOn->empty() ? tree_.path() : tree_.path(*c.opensOn);
            EXPECT_EQ(title, "Tarnwick - " + folder);
            EXPECT_EQ(current, folder);
        }
        ASSERT_EQ(driver_.MessageBoxes().size(), boxesBefore + (c.cannotOpen ? 1 : 0));
        if (c.cannotOpen) {
            EXPECT_NE(driver_.MessageBoxes().back().text.find("\"" + c.args[0] + "\" cannot be opened"),
                      std::string::npos);
        }
    }
}
