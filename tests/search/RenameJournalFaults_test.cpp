// The journal when the disk fails it, and what each append costs. The layer's calls of write,
// fsync, fdatasync, mkdir, open, openat, pread and fstatat go through the wrappers below (see
// CMakeLists.txt), which count them and, when told, fail them, on real files in a temporary
// folder.

#include "search/RenameJournal.h"

#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using tarnwick::test::TempTree;

namespace {

// What the wrapped calls do while a case watches them; outside one they pass untouched.
struct Faults {
    bool watching = false;
    bool shortWrite = false; // writes half and says so
    int writeError = 0;
    int syncError = 0;
};

struct Calls {
    int write = 0;
    int sync = 0;
    int mkdir = 0;
    int open = 0;
    int pread = 0;
    int stat = 0;
};

Faults g_faults;
Calls g_calls;

} // namespace

extern "C" {

ssize_t __real_write(int, const void*, size_t);
int __real_fsync(int);
int __real_fdatasync(int);
int __real_mkdir(const char*, mode_t);
int __real_open(const char*, int, ...);
int __real_openat(int, const char*, int, ...);
ssize_t __real_pread(int, void*, size_t, off_t);
int __real_fstatat(int, const char*, struct stat*, int);

ssize_t __wrap_write(int descriptor, const void* buffer, size_t count)
{
    if (!g_faults.watching)
        return __real_write(descriptor, buffer, count);
    ++g_calls.write;
    if (g_faults.writeError != 0) {
        errno = g_faults.writeError;
        return -1;
    }
    return __real_write(descriptor, buffer, g_faults.shortWrite ? count / 2 : count);
}

int __wrap_fsync(int descriptor)
{
    g_calls.sync += g_faults.watching ? 1 : 0;
    if (g_faults.watching && g_faults.syncError != 0) {
        errno = g_faults.syncError;
        return -1;
    }
    return __real_fsync(descriptor);
}

int __wrap_fdatasync(int descriptor)
{
    g_calls.sync += g_faults.watching ? 1 : 0;
    if (g_faults.watching && g_faults.syncError != 0) {
        errno = g_faults.syncError;
        return -1;
    }
    return __real_fdatasync(descriptor);
}

int __wrap_mkdir(const char* path, mode_t mode)
{
    g_calls.mkdir += g_faults.watching ? 1 : 0;
    return __real_mkdir(path, mode);
}

int __wrap_open(const char* path, int flags, mode_t mode)
{
    g_calls.open += g_faults.watching ? 1 : 0;
    return __real_open(path, flags, mode);
}

int __wrap_openat(int folder, const char* path, int flags, mode_t mode)
{
    g_calls.open += g_faults.watching ? 1 : 0;
    return __real_openat(folder, path, flags, mode);
}

ssize_t __wrap_pread(int descriptor, void* buffer, size_t count, off_t offset)
{
    g_calls.pread += g_faults.watching ? 1 : 0;
    return __real_pread(descriptor, buffer, count, offset);
}

int __wrap_fstatat(int folder, const char* path, struct stat* status, int flags)
{
    g_calls.stat += g_faults.watching ? 1 : 0;
    return __real_fstatat(folder, path, status, flags);
}

} // extern "C"

namespace {

// Watches the wrapped calls while it lives, with the faults given.
class CWatch {
public:
    explicit CWatch(const Faults& faults = {})
    {
        g_faults = faults;
        g_faults.watching = true;
        g_calls = {};
    }
    ~CWatch() { g_faults = {}; }
};

JOURNALENTRY MakeEntry(const CString& batch, const std::string& oldName, const std::string& newName)
{
    return JOURNALENTRY{batch, 1718100900, "/home/someone/music/", {}, {}, oldName.c_str(), newName.c_str()};
}

CString LastBatchOf(const CRenameJournal& journal)
{
    std::vector<JOURNALENTRY> batch;
    EXPECT_TRUE(journal.GetLastBatch(batch));
    return batch.empty() ? CString() : batch.front().strBatch;
}

} // namespace

// Within a batch each rename costs one write, and a wait for the disk at most once a second:
// no folder made, no file opened or looked at again.
TEST(RenameJournalFaults, ARenameWithinABatchCostsOneWrite)
{
    TempTree tree;
    CRenameJournal journal((tree.path() + "/state/tarnwick/renames.journal").c_str());
    ASSERT_TRUE(journal.AppendMany(MakeEntry("batch", "old", "new")));
    const auto start = std::chrono::steady_clock::now();
    Calls calls;
    {
        const CWatch watch;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(journal.AppendMany(MakeEntry("batch", "old " + std::to_string(i), "new")));
        calls = g_calls;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(calls.write, 100);
    EXPECT_LE(calls.sync, 1 + int(seconds));
    EXPECT_EQ(calls.mkdir, 0);
    EXPECT_EQ(calls.open, 0);
    EXPECT_EQ(calls.pread, 0);
    EXPECT_EQ(calls.stat, 0);
    EXPECT_TRUE(journal.Commit());
}

// A write the disk cuts short fails, and the line it tore is never read: the next record
// starts on a line of its own.
TEST(RenameJournalFaults, AShortWriteFailsAndItsTornLineIsNeverRead)
{
    TempTree tree;
    const CString path = (tree.path() + "/renames.journal").c_str();
    CRenameJournal journal(path);
    ASSERT_TRUE(journal.Append(MakeEntry("kept", "old", "new")));
    {
        Faults faults;
        faults.shortWrite = true;
        const CWatch watch(faults);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(journal.Append(MakeEntry("torn", "torn old", "torn new")));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    EXPECT_EQ(std::string(LastBatchOf(CRenameJournal(path))), "kept");
    ASSERT_TRUE(journal.Append(MakeEntry("next", "next old", "next new")));
    EXPECT_EQ(std::string(LastBatchOf(CRenameJournal(path))), "next");
    ASSERT_TRUE(journal.MarkUndone("next"));
    EXPECT_EQ(std::string(LastBatchOf(CRenameJournal(path))), "kept");
}

// A write or a wait for the disk that fails makes each call that needs it fail, with the
// reason.
TEST(RenameJournalFaults, AFailedWriteOrWaitForTheDiskIsReported)
{
    struct Case {
        const char* what;
        Faults faults;
        DWORD error;
    };
    Faults noRoom;
    noRoom.writeError = ENOSPC;
    Faults failedSync;
    failedSync.syncError = EIO;
    const Case cases[] = {{"no room", noRoom, ERROR_DISK_FULL}, {"the disk failing", failedSync, ERROR_GEN_FAILURE}};
    const std::vector<std::pair<const char*, std::function<BOOL(CRenameJournal&)>>> calls = {
        {"Append", [](CRenameJournal& journal) { return journal.Append(MakeEntry("new", "old", "new")); }},
        {"AppendMany", [](CRenameJournal& journal) { return journal.AppendMany(MakeEntry("new", "old", "new")); }},
        {"MarkUndone", [](CRenameJournal& journal) { return journal.MarkUndone("first"); }},
    };
    for (const auto& c : cases) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            TempTree tree;
            CRenameJournal journal((tree.path() + "/renames.journal").c_str());
            ASSERT_TRUE(journal.Append(MakeEntry("first", "old", "new")));
            const CWatch watch(c.faults);
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(call(journal));
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    TempTree tree;
    CRenameJournal journal((tree.path() + "/renames.journal").c_str());
    ASSERT_TRUE(journal.AppendMany(MakeEntry("first", "old", "new")));
    const CWatch watch(failedSync);
    EXPECT_FALSE(journal.Commit());
}

// A batch undone whose mark cannot be written is passed over by the same journal, so that the
// batch before it can be undone next; a journal opened anew, as after a restart, offers it
// again.
TEST(RenameJournalFaults, ABatchWhoseMarkIsNotWrittenIsPassedOverUntilARestart)
{
    TempTree tree;
    const CString path = (tree.path() + "/renames.journal").c_str();
    CRenameJournal journal(path);
    ASSERT_TRUE(journal.Append(MakeEntry("first", "old", "new")));
    ASSERT_TRUE(journal.Append(MakeEntry("second", "old", "new")));
    {
        Faults faults;
        faults.writeError = ENOSPC;
        const CWatch watch(faults);
        EXPECT_FALSE(journal.MarkUndone("second"));
    }
    EXPECT_EQ(std::string(LastBatchOf(journal)), "first");
    EXPECT_EQ(std::string(LastBatchOf(CRenameJournal(path))), "second");
}
