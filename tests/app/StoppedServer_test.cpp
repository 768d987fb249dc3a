// Every command that reads or renames on a file system, run while its server has stopped
// answering: the window goes on answering, ESC gives up waiting at once, and what the server
// does once it answers again still shows.

#include "tests/app/TarnwickFixture.h"

#include "platform/kernel/detached.h"
#include "tests/support/StallMount.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

using tarnwick::test::Row;
using tarnwick::test::StallMount;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLongName[] = "a long file name.txt";

class StoppedServerTest : public TarnwickTest {
protected:
    ~StoppedServerTest() override
    {
        if (mount_ != nullptr)
            mount_->Resume();
        mount_.reset();
        EXPECT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10))) << "a call outlived its server";
    }

    // A fresh mount of a source folder that holds one long name.
    bool Mount(const std::string& folder)
    {
        std::filesystem::remove_all(source_.path());
        source_.AddFile(kLongName, "content");
        tree_.AddFolder(folder);
        mount_ = std::make_unique<StallMount>(source_.path(), tree_.path(folder), tarnwick::test::StallOptions{});
        return mount_->Unavailable().empty();
    }

    static std::string Caption() { return Text(Item(IDC_FOUND_FILES)); }

    void FocusFirstRow()
    {
        driver_.Then("focus the first row", [] {
            const HWND list = Item(IDC_RESULTS);
            SetFocus(list);
            LVITEMA state{};
            state.stateMask = state.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        });
    }

    // The server answers again; the window's next looks at what it gave up on show the outcome.
    void ResumeAndLook()
    {
        driver_.Then("the server answers again", [this] {
            mount_->Resume();
            ASSERT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10)));
        });
        driver_.Pause(1000);
    }

    TempTree source_;
    std::unique_ptr<StallMount> mount_;
};

TEST_F(StoppedServerTest, EscGivesUpWaitingAtOnceAndWhatTheServerDoesLaterShows)
{
    struct Case {
        const char* name;
        std::function<void()> before;  // while the server answers
        std::function<void()> command; // after it stopped
        const char* waiting;                             // the caption's start while it waits
        const char* nameAfter;                           // the row's name once it answers again
        int captionId = IDC_FOUND_FILES;                 // what says it waits, in the active window
        int stopId = IDC_GO;                             // the button that reads Stop meanwhile
        std::function<void()> after = nullptr;           // once the window answers again
    };
    const Case cases[] = {
        {"a rename in the list", nullptr,
         [this] {
             FocusFirstRow();
             driver_.Key(VK_F2).Type("short.txt").Key(VK_RETURN);
         },
         " Renaming \"a long file name.txt\"", "short.txt"},
        {"Shorten to the limit", nullptr,
         [this] {
             FocusFirstRow();
             driver_.Key(VK_APPS).Type("s");
         },
         " Looking for a free name", kLongName},
        {"making a plan", nullptr,
         [this] {
             FocusFirstRow();
             driver_.Key(VK_APPS).Type("a");
         },
         " Reading the folders for the plan", kLongName},
        // Looking at what undo can rename back waits on the folder; given up on, nothing changes.
        {"making undo's plan",
         [this] {
             FocusFirstRow();
             driver_.Key(VK_F2).Type("short.txt").Key(VK_RETURN);
         },
         [this] {
             FocusFirstRow();
             driver_.Key('Z', tarnwick::input::kControl);
         },
         " Reading the renames made", "short.txt"},
        {"undo's Apply",
         [this] {
             FocusFirstRow();
             driver_.Key(VK_F2).Type("short.txt").Key(VK_RETURN);
             FocusFirstRow();
             driver_.Key('Z', tarnwick::input::kControl);
         },
         [this] { driver_.Click(IDOK); }, "Renaming 1 of 1", kLongName, IDC_PLAN_STATUS, IDCANCEL,
         [this] { driver_.Key(VK_ESCAPE); }},
        {"a plan's Apply",
         [this] {
             FocusFirstRow();
             driver_.Key(VK_APPS).Type("a");
         },
         [this] { driver_.Click(IDOK); }, "Renaming 1 of 1", "a long f.txt", IDC_PLAN_STATUS, IDCANCEL,
         [this] { driver_.Key(VK_ESCAPE); }},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "mnt" + std::to_string(nCase++);
        if (!Mount(folder))
            GTEST_SKIP() << mount_->Unavailable();
        std::string waitingCaption;
        std::string goText;
        Clock::time_point escPressed;
        Clock::time_point answered;
        std::vector<Row> given;
        std::vector<Row> rows;
        Search(tree_.path(folder), "12");
        if (c.before)
            c.before();
        driver_.Then("the server stops answering", [this] { mount_->Stop(); });
        c.command();
        driver_.WatchUntil("the caption says what the window waits for", [&] {
            waitingCaption = Text(GetDlgItem(GetActiveWindow(), c.captionId));
            return waitingCaption.rfind(c.waiting, 0) == 0;
        });
        driver_.WhileBusy().Then("press ESC", [&] {
            goText = Text(GetDlgItem(GetActiveWindow(), c.stopId));
            escPressed = Clock::now();
            tarnwick::input::PressKey(VK_ESCAPE);
        });
        driver_.Then("the window answers", [&] {
            answered = Clock::now();
            given = Rows();
        });
        if (c.after)
            c.after();
        ResumeAndLook();
        driver_.Then("read the rows", [&] { rows = Rows(); });
        Run();
        EXPECT_TRUE(driver_.Finished());
        EXPECT_EQ(goText, "Stop") << waitingCaption;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(answered - escPressed).count();
        // The server answers only once resumed, after this: a wait for it would never end. How
        // soon ESC is seen is for the benchmarks; a loaded machine may take a while.
        std::cout << c.name << ": ESC to the window answering: " << ms << " ms\n";
        EXPECT_LT(ms, 5000) << "ESC waited for the server";
        // Given up on, the row is as it was until the server answers.
        if (c.captionId == IDC_FOUND_FILES) {
            const std::string nameBefore = c.before ? "short.txt" : kLongName;
            EXPECT_EQ(given, (std::vector<Row>{{nameBefore, std::to_string(nameBefore.size()), Folder(folder)}}));
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, c.nameAfter);
        EXPECT_TRUE(source_.Exists(c.nameAfter));
        mount_.reset();
    }
}

} // namespace

namespace {

TEST_F(StoppedServerTest, TheCloseBoxEndsTheWindowWhileARenameWaits)
{
    if (!Mount("mnt"))
        GTEST_SKIP() << mount_->Unavailable();
    Search(tree_.path("mnt"), "12");
    driver_.Then("the server stops answering", [this] { mount_->Stop(); });
    FocusFirstRow();
    driver_.Key(VK_F2).Type("short.txt").Key(VK_RETURN);
    driver_.WatchUntil("the caption says the rename waits", [] { return Caption().rfind(" Renaming", 0) == 0; });
    driver_.WhileBusy().Close();
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver_.Finished());
    mount_->Resume();
    ASSERT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10)));
    // Made once the server answered, with the window gone: the journal still knows of it.
    EXPECT_TRUE(source_.Exists("short.txt"));
    std::vector<JOURNALENTRY> batch;
    EXPECT_TRUE(CRenameJournal().GetLastBatch(batch));
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].strNewName, "short.txt");
}

} // namespace
