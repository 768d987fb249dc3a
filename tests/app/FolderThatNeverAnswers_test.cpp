/*
 * Mounts a file system in which one folder never answers, or answers late, and searches it to see
 * that the search and its window can still be stopped. Three of the tests queue keys and reads on
 * the driver and then run the dialog, which plays them; the other drives the background search
 * directly. Files put into the source tree show up under the mount, and the fixture unmounts
 * before it waits for threads still stuck there.
 */
#include "tests/app/TarnwickFixture.h"

#include "search/BackgroundSearch.h"
#include "search/Destination.h"
#include "tests/support/StallMount.h"

#include <chrono>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

using tarnwick::test::Row;
using tarnwick::test::StallMount;
using tarnwick::test::StallOptions;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

using Clock = std::chrono::steady_clock;

// The walk looks at each of its steps, so that what a person does happens at a known point.
class CWatchedDlg : public CTarnwickDlg {
public:
    CWatchedDlg() { m_dwProgressInterval = 0; }
};

class FolderThatNeverAnswersTest : public TarnwickTest {
protected:
    // The server has to go first: a search thread stuck in the dead folder cannot return while the
    // mount stands, so waiting before the reset would only use up the ten seconds.
    ~FolderThatNeverAnswersTest() override
    {
        mount_.reset();
        // With the server gone, the kernel lets every thread left waiting go.
        EXPECT_TRUE(CBackgroundSearch::WaitForLeftSearches(10000)) << "a search thread outlived its folder's answer";
    }

    // Mounts `source_` at "mnt" in the tree; false (with the test skipped) where FUSE is not to be had.
    bool Mount(const StallOptions& options)
    {
        tree_.AddFolder("mnt");
        mount_ = std::make_unique<StallMount>(source_.path(), tree_.path("mnt"), options);
        // An empty reason means the mount is up. Callers do the skipping themselves, because
        // GTEST_SKIP returns only from the function it stands in.
        return mount_->Unavailable().empty();
    }

    static std::string Caption() { return Text(Item(IDC_FOUND_FILES)); }

    // The closing space keeps a parent from matching its child: "searching /t/mnt/hang/ " does not
    // contain "searching /t/mnt/ ". Callers pass the folder with its trailing separator.
    static bool CaptionNames(const std::string& folder) { return Caption().find("searching " + folder + " ") != std::string::npos; }

    TempTree source_;
    std::unique_ptr<StallMount> mount_;
};

// The files of a folder that its listing gives before `name`, in the listing's order, whose
// names are longer than `nLonger` bytes.
std::vector<std::string> LongNamesBefore(const std::string& folder, const std::string& name, std::size_t nLonger = 3)
{
    // A `name` that is not in the folder gives the whole listing, and a folder that cannot be
    // opened gives an empty list.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        if (name == entry->d_name)
            break;
        // The default of 3 goes with the searches that take "3" as their limit: a name of 3 bytes
        // is within it, one of 4 is over.
        if (std::string(entry->d_name).size() > nLonger && entry->d_type == DT_REG)
            names.push_back(entry->d_name);
    }
    if (dir != nullptr)
        closedir(dir);
    return names;
}

TEST_F(FolderThatNeverAnswersTest, StopEndsTheSearchAtOnceAndTheNextSearchPassesTheDeadFolderBy)
{
    source_.AddFile("hang/a long name that never shows");
    source_.AddFile("a long file name 0");
    source_.AddFile("b/a long file name in b");
    if (!Mount({"hang", "", 0}))
        GTEST_SKIP() << mount_->Unavailable();
    tree_.AddFile("root/a long file name 1");
    tree_.AddFile("root/a long file name 2");
    ASSERT_EQ(symlink(tree_.path("mnt/hang").c_str(), tree_.path("root/door").c_str()), 0);

    struct Case {
        const char* name;
        std::string root;
        std::string dead;              // as the caption names it, without its separator
        std::vector<std::string> before; // the long names the walk meets before the dead folder
        std::string lookAhead;         // the folder in which the read-ahead is let reach it first
    };
    // The first root's listing decides whether none, one or both long names come before "door", so
    // the expected names are read from it once all its entries are made.
    const Case cases[] = {
        {"the walk itself opens it, through a link", tree_.path("root"), tree_.path("root/door"),
         LongNamesBefore(tree_.path("root"), "door"), ""},
        {"the read-ahead opens it first", tree_.path("mnt"), tree_.path("mnt/hang"),
         {"a long file name 0", "a long file name in b"}, tree_.path("mnt/b") + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> stopped;
        std::string stoppedCaption;
        std::string goText;
        Clock::time_point escPressed;
        Clock::time_point stoppedSeen;
        std::vector<Row> next;
        std::string nextCaption;
        Search(c.root, "3");
        // Once the caption names b, the step waits until the mount sees "hang" opened. That open
        // is the read-ahead's, since the walk itself is still in b.
        if (!c.lookAhead.empty()) {
            driver_.WatchUntil("the walk enters b", [&] { return CaptionNames(c.lookAhead); });
            driver_.WhileBusy().Then("let the read-ahead reach the dead folder", [&] { EXPECT_TRUE(mount_->WaitForOpen("hang")); });
        }
        driver_.WatchUntil("the caption names the dead folder", [&] { return CaptionNames(c.dead + "/"); });
        driver_.WhileBusy().Then("press ESC", [&] {
            escPressed = Clock::now();
            tarnwick::input::PressKey(VK_ESCAPE);
        });
        driver_.Then("read the stopped search", [&] {
            stoppedSeen = Clock::now();
            stopped = Rows();
            stoppedCaption = Caption();
            goText = Text(Item(IDC_GO));
        });
        // The second search uses the same window and root, while the first one's thread may still
        // be stuck in the dead folder.
        driver_.Click(IDC_GO);
        driver_.Then("read the next search", [&] {
            next = Rows();
            nextCaption = Caption();
        });
        driver_.Key(VK_ESCAPE);
        CWatchedDlg dialog;
        dialog.DoModal();

        std::vector<std::string> stoppedNames;
        for (const Row& row : stopped)
            stoppedNames.push_back(row.name);
        EXPECT_EQ(stoppedNames, c.before);
        const std::string count = std::to_string(c.before.size());
        // Two names before the dead folder give "2 (2 still over the limit)", and none gives
        // "none". Nothing is renamed here, so both numbers are the same.
        const std::string found = c.before.empty() ? "none" : count + " (" + count + " still over the limit)";
        EXPECT_EQ(stoppedCaption, " Found files: " + found + " - the search was stopped; " + c.dead + " did not answer ");
        EXPECT_EQ(goText, "&GO!");
        const auto stopMs = std::chrono::duration_cast<std::chrono::milliseconds>(stoppedSeen - escPressed).count();
        std::cout << "ESC to a stopped search: " << stopMs << " ms\n";
        EXPECT_LT(stopMs, 1000) << "ESC waited for the dead folder";
        EXPECT_EQ(nextCaption, " Found files: 2 (2 still over the limit) (1 folder could not be read: " + c.dead + ": did not answer) ");
        EXPECT_EQ(next.size(), 2u);
    }
}

// A destination's check runs beside the walk: what the walk listed before the dead folder is
// still checked and handed over while the walk waits there, and Stop still ends the search at once.
TEST_F(FolderThatNeverAnswersTest, ADestinationsRowsBeforeTheDeadFolderComeWhileTheWalkWaits)
{
    source_.AddFile("hang/a name that never shows.");
    for (char ch = 'a'; ch <= 't'; ++ch)
        source_.AddFile(std::string(1, ch) + " ends in a dot.");
    if (!Mount({"hang", "", 0}))
        GTEST_SKIP() << mount_->Unavailable();
    // With 0 as the length every regular file counts. Listing "mnt" does not open "hang", so this
    // call does not get stuck itself.
    const std::vector<std::string> before = LongNamesBefore(tree_.path("mnt"), "hang", 0);
    const DESTPROFILE& windows = GetDestinationProfiles()[1];
    CBackgroundSearch search;
    search.Start(tree_.path("mnt").c_str(), windows.nNameLimit, FALSE, &windows, windows.lpszDefaultInto);
    ASSERT_TRUE(mount_->WaitForOpen("hang"));
    CFoundBatch found;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    // Rows may come in several batches, so they are gathered until the expected number is in. The
    // deadline turns a missing row into a failed comparison below instead of an endless loop.
    while (found.files.size() < before.size() && Clock::now() < deadline) {
        search.Wait(20);
        search.TakeFound(found);
    }
    std::vector<std::string> names;
    for (const CFoundBatch::CFile& file : found.files)
        names.push_back(found.Text(file.nName));
    EXPECT_EQ(names, before);
    EXPECT_EQ(std::string(search.GetFolder()), tree_.path("mnt/hang/"));
    const Clock::time_point stopAsked = Clock::now();
    // False means the thread had not ended within 100 ms, as it is still held by the dead folder;
    // the fixture's destructor waits for it after the unmount.
    EXPECT_FALSE(search.Stop(100)) << "the walk did not wait on the dead folder";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAsked).count(), 1000);
}

TEST_F(FolderThatNeverAnswersTest, TheCloseBoxEndsTheWindowWhileTheWalkWaits)
{
    source_.AddFile("hang/a long name that never shows");
    if (!Mount({"hang", "", 0}))
        GTEST_SKIP() << mount_->Unavailable();
    Search(tree_.path("mnt"), "3");
    driver_.WatchUntil("the caption names the dead folder", [&] { return CaptionNames(tree_.path("mnt/hang/")); });
    // The close has to come during the search: a step that waited for the search to end would not
    // get its turn while the folder is silent.
    driver_.WhileBusy().Close();
    CWatchedDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver_.Finished());
}

TEST_F(FolderThatNeverAnswersTest, AFolderThatAnswersLateIsWaitedForWhileTheCaptionNamesIt)
{
    source_.AddFile("a long file name 0");
    source_.AddFile("slow/a long file name in slow");
    source_.AddFile("z long file name");
    if (!Mount({"", "slow", 300}))
        GTEST_SKIP() << mount_->Unavailable();
    bool named = false;
    std::vector<Row> rows;
    std::string caption;
    Search(tree_.path("mnt"), "3");
    // The assignment inside the condition keeps the last answer, so `named` can be checked after
    // the dialog has gone.
    driver_.WatchUntil("the caption names the slow folder", [&] { return named = CaptionNames(tree_.path("mnt/slow/")); });
    driver_.Then("read the search", [&] {
        rows = Rows();
        caption = Caption();
    });
    driver_.Key(VK_ESCAPE);
    CWatchedDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(named);
    // The second column is the name's length in bytes, 18 for "a long file name 0". The caption
    // below mentions no unread folder, since a late answer still counts.
    const std::vector<Row> expected{{"a long file name 0", "18", Folder("mnt")},
                                    {"a long file name in slow", "24", Folder("mnt/slow")},
                                    {"z long file name", "16", Folder("mnt")}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(caption, " Found files: 3 (3 still over the limit) ");
}

} // namespace
