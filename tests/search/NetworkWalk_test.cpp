#include "search/LongNameSearch.h"

#include "platform/kernel/readahead.h"

#include "tests/support/StallMount.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

using tarnwick::test::StallMount;
using tarnwick::test::StallOptions;
using tarnwick::test::TempTree;

// A walk over a mount whose every listing answers late, as over a network, tells its sink
// exactly what a serial walk of the same folders tells it, in the same order.

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kLimit = 10;

// What the walk tells its sink: a row, or a folder that could not be listed.
struct Event {
    bool unreadable = false;
    std::string name; // the file's name, or the unreadable folder's path
    int length = 0;
    std::string folder;
    bool operator==(const Event&) const = default;
    bool operator<(const Event& other) const
    {
        return std::tie(unreadable, folder, name, length) < std::tie(other.unreadable, other.folder, other.name, other.length);
    }
};

void PrintTo(const Event& event, std::ostream* out)
{
    if (event.unreadable)
        *out << "unreadable " << ::testing::PrintToString(event.name);
    else
        *out << "row " << ::testing::PrintToString(event.name) << " (" << event.length << ") in "
             << ::testing::PrintToString(event.folder);
}

class CRecorder : public CFoundFileSink {
public:
    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& /*folderId*/) override
    {
        events.push_back({false, lpszName, nLength, lpszFolder});
    }
    void OnUnreadableFolder(LPCTSTR lpszFolder, DWORD) override { events.push_back({true, lpszFolder, 0, {}}); }
    BOOL OnProgress(LPCTSTR lpszFolder) override { return onProgress ? onProgress(lpszFolder) : TRUE; }

    std::vector<Event> events;
    std::function<BOOL(const std::string&)> onProgress;
};

std::vector<Event> Walk(const std::string& folder)
{
    CRecorder recorder;
    SearchFolderTree(folder.c_str(), kLimit, recorder);
    return recorder.events;
}

// `relative` below `folder`; `relative` may be empty, naming `folder` itself.
std::string Child(const std::string& folder, const std::string& relative)
{
    if (relative.empty())
        return folder;
    return folder.empty() ? relative : folder + "/" + relative;
}

// The serial walk, over `source` as the mount at `shown` gives it: each folder's entries sorted
// by their bytes, files longer than the limit as rows, each subfolder entered where the listing
// meets it. A folder for which `lists` (given its path below the top) is false is reported as
// unreadable, and nothing below it is met.
void SerialWalk(const std::string& source, const std::string& shown, const std::function<bool(const std::string&)>& lists,
                std::vector<Event>& events, const std::string& relative = {})
{
    std::vector<std::string> names;
    DIR* dir = opendir(Child(source, relative).c_str());
    if (dir == nullptr) {
        ADD_FAILURE() << "the reference walk cannot list " << relative;
        return;
    }
    while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    const std::string folderText = Child(shown, relative) + "/";
    for (const std::string& name : names) {
        const std::string inner = Child(relative, name);
        struct stat status {};
        if (lstat(Child(source, inner).c_str(), &status) != 0) {
            ADD_FAILURE() << "the reference walk lost " << inner;
            continue;
        }
        // A link to a folder is entered as that folder.
        const bool isFolder = S_ISDIR(status.st_mode)
                              || (S_ISLNK(status.st_mode) && stat(Child(source, inner).c_str(), &status) == 0 && S_ISDIR(status.st_mode));
        if (!isFolder) {
            if (name.size() > kLimit)
                events.push_back({false, name, int(name.size()), folderText});
        } else if (!lists(inner)) {
            events.push_back({true, Child(shown, inner), 0, {}});
        } else {
            SerialWalk(source, shown, lists, events, inner);
        }
    }
}

std::vector<Event> SerialWalk(const std::string& source, const std::string& shown,
                              const std::function<bool(const std::string&)>& lists = [](const std::string&) { return true; })
{
    std::vector<Event> events;
    SerialWalk(source, shown, lists, events);
    return events;
}

// Names the first difference, not two lists of hundreds.
void ExpectSameEvents(const std::vector<Event>& walked, const std::vector<Event>& expected)
{
    const auto mismatch = std::mismatch(walked.begin(), walked.end(), expected.begin(), expected.end());
    const std::size_t at = std::size_t(mismatch.first - walked.begin());
    if (at < walked.size() && at < expected.size())
        ADD_FAILURE() << "event " << at << " is " << ::testing::PrintToString(walked[at]) << ", the serial walk's is "
                      << ::testing::PrintToString(expected[at]);
    else if (walked.size() != expected.size())
        ADD_FAILURE() << "the walk gave " << walked.size() << " events, the serial walk " << expected.size()
                      << (at < expected.size() ? "; the first missing is " + ::testing::PrintToString(expected[at])
                                               : "; the first extra is " + ::testing::PrintToString(walked[at]));
}

std::size_t Count(const char* folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Waits, at most `seconds`, until the process has no more descriptors and threads than it had.
bool SettlesTo(std::size_t descriptors, std::size_t threads, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Count("/proc/self/fd") > descriptors || Count("/proc/self/task") > threads) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The type a listing of `folder` gives the entry `name`.
int EntryType(const std::string& folder, const std::string& name)
{
    int type = -1;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr)
        if (name == entry->d_name)
            type = entry->d_type;
    if (dir != nullptr)
        closedir(dir);
    return type;
}

// Folders in a tree of a few hundred: a deep branch, a wide folder, long, short and odd names
// (every character Windows refuses, bytes that are not UTF-8), folders named "locked" in three
// places, a folder named "slow" with its leaf sibling "sloth" before it, and the last folders
// "yankee" (a leaf) and "zeta" (three levels, a long name in each folder).
void AddNetworkTree(const TempTree& tree)
{
    const std::string longFile = "a long file name.txt";
    tree.AddFile(".a hidden long name");
    tree.AddFile("a long name at the top.txt");
    tree.AddFile("a.txt");
    tree.AddFile("bad \xFF\xFE bytes here");
    tree.AddFile("caf\xC3\xA9 au lait.txt");
    tree.AddFile("odd \\ : * ? \" < > | name");

    std::string deep = "deep";
    for (int level = 1; level <= 9; ++level) {
        deep += "/d" + std::to_string(level);
        tree.AddFile(deep + "/level " + std::to_string(level) + " of deep");
        tree.AddFile(deep + "/x");
        if (level % 3 == 0)
            tree.AddFile(deep + "/side/beside level " + std::to_string(level));
        if (level == 4)
            tree.AddFile(deep + "/locked/" + longFile);
    }

    tree.AddFile("locked/" + longFile);
    tree.AddFile("locked/inner one/" + longFile);
    tree.AddFile("locked/inner two/" + longFile);

    const std::string mixed[] = {
        "m0 back\\slash", "m1 colon: star* what?", "m2 \"quoted\" <angle> |pipe|", "m3 bad \xFF\xFE bytes",
        "m4 " + std::string(80, 'x'), "m5 caf\xC3\xA9",
    };
    for (const std::string& top : mixed) {
        for (int child = 0; child < 4; ++child) {
            const std::string middle = "mixed/" + top + "/c" + std::to_string(child) + (child % 2 == 0 ? " ?" : " \xE9");
            tree.AddFile(middle + "/" + longFile);
            for (int grandchild = 0; grandchild < 4; ++grandchild) {
                const std::string bottom = middle + "/g" + std::to_string(grandchild);
                tree.AddFile(bottom + "/" + longFile);
                tree.AddFile(bottom + "/s" + std::to_string(grandchild));
            }
        }
        tree.AddFile("mixed/" + top + "/<" + top + ">");
    }
    tree.AddFile("mixed/" + mixed[2] + "/sloth/" + longFile);
    tree.AddFile("mixed/" + mixed[2] + "/slow/" + longFile);
    tree.AddFile("mixed/" + mixed[2] + "/slow/inside/" + longFile);

    for (int child = 0; child < 150; ++child) {
        char name[16];
        std::snprintf(name, sizeof name, "w%03d", child);
        if (child % 10 == 9)
            tree.AddFolder(std::string("wide/") + name);
        else
            tree.AddFile(std::string("wide/") + name + "/in wide " + name);
    }
    tree.AddFile("wide/w042/locked/" + longFile);

    tree.AddFile("yankee/" + longFile);
    tree.AddFile("zeta/" + longFile);
    tree.AddFile("zeta/q1/" + longFile);
    tree.AddFile("zeta/q1/r1/" + longFile);
    tree.AddFile("zeta/q2/" + longFile);
    tree.AddFile("\xFF tail/" + longFile);
}

class NetworkWalkTest : public ::testing::Test {
protected:
    // Mounts `source_` at "mnt" in `tree_`, in place of any mount before; false where FUSE is
    // not to be had.
    bool Mount(const StallOptions& options)
    {
        mount_.reset();
        tree_.AddFolder("mnt");
        mount_ = std::make_unique<StallMount>(source_.path(), tree_.path("mnt"), options);
        return mount_->Unavailable().empty();
    }

    std::string Shown() const { return tree_.path("mnt"); }

    TempTree source_;
    TempTree tree_;
    std::unique_ptr<StallMount> mount_; // goes first, before the trees
};

// A mount whose every listing answers `listMs` late.
StallOptions Options(int listMs, bool noTypes = false, const std::string& deny = {}, const std::string& slow = {}, int slowMs = 0)
{
    StallOptions options;
    options.listMs = listMs;
    options.noTypes = noTypes;
    options.deny = deny;
    options.slow = slow;
    options.slowMs = slowMs;
    return options;
}

struct MountCase {
    const char* name;
    StallOptions options;
};

void PrintTo(const MountCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkWalkRows : public NetworkWalkTest, public ::testing::WithParamInterface<MountCase> {};

// Zeta leaves the tree as the walk enters `reached`.
struct RemovalCase {
    const char* name;
    std::string reached;
    bool readAhead; // first the read-ahead is let start on the folder after zeta
};

void PrintTo(const RemovalCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkWalkRemoval : public NetworkWalkTest, public ::testing::WithParamInterface<RemovalCase> {};

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(NetworkWalkRows, AreTheSerialWalksInItsOrder)
{
    const StallOptions& options = GetParam().options;
    AddNetworkTree(source_);
    if (!Mount(options))
        GTEST_SKIP() << mount_->Unavailable();
    ASSERT_EQ(EntryType(Shown(), "deep"), options.noTypes ? DT_UNKNOWN : DT_DIR) << "the listing's entry types";

    const std::vector<Event> walked = Walk(Shown());
    const auto lists = [&](const std::string& relative) {
        return options.deny.empty() || std::filesystem::path(relative).filename() != options.deny;
    };
    const std::vector<Event> expected = SerialWalk(source_.path(), Shown(), lists);
    ASSERT_GT(expected.size(), 280u);
    ExpectSameEvents(walked, expected);

    if (options.deny.empty()) {
        // The same rows as the walk of the source on a local disk, whatever order that lists in.
        std::vector<Event> local = Walk(source_.path());
        for (Event& event : local)
            event.folder = Shown() + event.folder.substr(source_.path().size());
        std::sort(local.begin(), local.end());
        std::vector<Event> sorted = walked;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(sorted == local) << "the mount's rows differ from the source's";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, NetworkWalkRows,
    ::testing::Values(MountCase{"EveryListingLate", Options(2)}, MountCase{"WithoutEntryTypes", Options(2, true)},
                      MountCase{"OneFolderVeryLate", Options(1, false, "", "slow", 300)},
                      MountCase{"FoldersRefused", Options(2, false, "locked")}),
    CaseName<MountCase>);

// A folder that leaves the tree while the walk runs is moved out whole at one moment, as the
// sink's callback does it while a serial walk waits: each listing shows its folder as it was
// before that moment or not at all. So each folder of the subtree is either listed whole or
// reported as gone, nothing below a gone one is met, and the rest of the walk is the serial one.
TEST_P(NetworkWalkRemoval, AFolderRemovedDuringTheWalkIsListedWholeOrReportedGone)
{
    const RemovalCase& c = GetParam();
    const std::string tail = "\xFF tail"; // the folder after zeta
    AddNetworkTree(source_);
    if (!Mount(Options(2, false, "", tail, 1)))
        GTEST_SKIP() << mount_->Unavailable();
    const std::string removed = source_.path("zeta");
    const std::string aside = tree_.path("zeta set aside");
    const std::set<std::string> subtree = {"zeta", "zeta/q1", "zeta/q1/r1", "zeta/q2"};

    CRecorder recorder;
    int removals = 0;
    recorder.onProgress = [&](const std::string& folder) {
        if (folder == Shown() + "/" + c.reached + "/" && removals++ == 0) {
            if (c.readAhead) {
                EXPECT_TRUE(mount_->WaitForOpen(tail, 5)) << "nothing read ahead past zeta";
            }
            EXPECT_EQ(rename(removed.c_str(), aside.c_str()), 0);
        }
        return TRUE;
    };
    SearchFolderTree(Shown().c_str(), kLimit, recorder);
    ASSERT_GT(removals, 0) << "the walk never entered " << c.reached;
    ASSERT_EQ(rename(aside.c_str(), removed.c_str()), 0);

    std::set<std::string> listed;
    for (const Event& event : recorder.events)
        for (const std::string& folder : subtree)
            if (!event.unreadable && event.folder == Shown() + "/" + folder + "/")
                listed.insert(folder);
    RecordProperty("RemovedFoldersListed", int(listed.size()));
    const auto lists = [&](const std::string& relative) { return subtree.count(relative) == 0 || listed.count(relative) != 0; };
    ExpectSameEvents(recorder.events, SerialWalk(source_.path(), Shown(), lists));
}

INSTANTIATE_TEST_SUITE_P(Moments, NetworkWalkRemoval,
                         ::testing::Values(RemovalCase{"FarAheadOfTheWalk", "deep", false},
                                           RemovalCase{"NextToTheWalk", "yankee", false},
                                           RemovalCase{"ReadAheadBeforeItGoes", "yankee", true}),
                         CaseName<RemovalCase>);

// Short of descriptors, the walk holds one for each folder from the top down to where it is, and
// what it reads ahead gives way to it. Beyond the process's own, a tree 40 levels deep needs 41
// (with 40, its deepest folder cannot be listed); the walk is allowed one more than that. The
// deepest level is a link, which is never read ahead: the walk opens it itself.
TEST_F(NetworkWalkTest, AWalkWithDescriptorsJustAboveItsDepthListsEveryFolder)
{
    constexpr int kDepth = 40;
    constexpr int kRoom = kDepth + 2;
    std::string deep;
    for (int level = 1; level < kDepth; ++level) {
        deep = Child(deep, "d");
        source_.AddFile(deep + "/level file " + std::to_string(level));
    }
    tree_.AddFile("outside/beyond the link");
    ASSERT_EQ(symlink(tree_.path("outside").c_str(), source_.path(deep + "/to outside").c_str()), 0);
    for (int child = 0; child < 150; ++child)
        source_.AddFile("wide/w" + std::to_string(child) + "/in the wide folder");
    if (!Mount(Options(1)))
        GTEST_SKIP() << mount_->Unavailable();
    const std::vector<Event> expected = SerialWalk(source_.path(), Shown());
    ASSERT_EQ(expected.size(), std::size_t(kDepth + 150));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lowest limit that leaves exactly kRoom descriptors free below it.
        std::set<int> open;
        DIR* fds = opendir("/proc/self/fd");
        while (const dirent* entry = fds != nullptr ? readdir(fds) : nullptr)
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(fds))
                open.insert(std::atoi(entry->d_name));
        if (fds != nullptr)
            closedir(fds);
        int limit = 0;
        for (int free = 0; free < kRoom || open.count(limit) != 0; ++limit)
            free += open.count(limit) == 0 ? 1 : 0;
        const rlimit bound{rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_NOFILE, &bound) != 0)
            _exit(125);
        _exit(Walk(Shown()) == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the walk missed folders with " << kRoom << " descriptors";
}

// Ended while a listing ahead of it waits on a folder that answers late, the walk returns
// without waiting for that folder, and what it opened and started goes by itself soon after.
TEST_F(NetworkWalkTest, StoppingOverASlowMountEndsAtOnceAndLeavesNothingBehind)
{
    constexpr int kSlowMs = 1000;
    AddNetworkTree(source_);
    if (!Mount(Options(1, false, "", "slow", kSlowMs)))
        GTEST_SKIP() << mount_->Unavailable();
    const std::string stopAt = Shown() + "/mixed/m2 \"quoted\" <angle> |pipe|/sloth/";
    const std::vector<Event> expected = SerialWalk(source_.path(), Shown());
    const auto firstInStop = std::find_if(expected.begin(), expected.end(), [&](const Event& event) { return event.folder == stopAt; });
    ASSERT_NE(firstInStop, expected.end());

    const std::size_t descriptors = Count("/proc/self/fd");
    const std::size_t threads = Count("/proc/self/task");
    CRecorder recorder;
    bool slowOpening = false;
    Clock::time_point stopped;
    recorder.onProgress = [&](const std::string& folder) {
        if (folder != stopAt)
            return TRUE;
        slowOpening = mount_->WaitForOpen("slow", 5);
        stopped = Clock::now();
        return FALSE;
    };
    BOOL bStopped = FALSE;
    SearchFolderTree(Shown().c_str(), kLimit, recorder, &bStopped);
    const auto took = Clock::now() - stopped;

    EXPECT_TRUE(slowOpening) << "nothing was opening the slow folder as the walk stopped";
    EXPECT_TRUE(bStopped);
    EXPECT_LT(took, std::chrono::milliseconds(kSlowMs)) << "the walk waited for the slow folder";
    ExpectSameEvents(recorder.events, std::vector<Event>(expected.begin(), firstInStop));
    EXPECT_TRUE(SettlesTo(descriptors, threads, 10)) << Count("/proc/self/fd") << " descriptors (" << descriptors
                                                     << " before), " << Count("/proc/self/task") << " threads ("
                                                     << threads << " before)";
}

// Many listings read at once finish out of turn, so the read-ahead's room can fill with folders
// the walk reaches late while one it reaches sooner is still to be read: those are given up, to
// be read again later, and the walk still lists every folder as a serial walk does. The room
// is a quarter of the descriptor limit, here its least, 64 listings, far fewer than the tree's.
TEST_F(NetworkWalkTest, AWalkWhoseReadAheadRunsOutOfRoomListsInOrder)
{
    for (int top = 0; top < 6; ++top)
        for (int mid = 0; mid < 6; ++mid)
            for (int low = 0; low < 6; ++low)
                source_.AddFile("t" + std::to_string(top) + "/m" + std::to_string(mid) + "/l" + std::to_string(low)
                                + "/a name longer than the limit");
    if (!Mount(Options(2)))
        GTEST_SKIP() << mount_->Unavailable();
    const std::vector<Event> expected = SerialWalk(source_.path(), Shown());
    ASSERT_EQ(expected.size(), 216u);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t limit = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}) + 256;
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_NOFILE, &bound) != 0)
            _exit(125);
        // Once the walk is inside the first folder, the read-ahead runs until its room is full.
        CRecorder recorder;
        bool waited = false;
        recorder.onProgress = [&](const std::string& folder) {
            if (!waited && folder.find("/t0/") != std::string::npos) {
                waited = true;
                tarnwick::WaitForReadingAhead();
            }
            return TRUE;
        };
        const auto descriptors = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
        SearchFolderTree(Shown().c_str(), kLimit, recorder);
        if (recorder.events != expected)
            _exit(1);
        _exit(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}) == descriptors ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the walk's rows differ from the serial walk's";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the walk left folders open";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
