// Exports whose writing fails part way, whose file does not close, or whose rename into place is
// refused. The calls are failed through the linker's wraps of fwrite, fclose and rename (see
// CMakeLists.txt), so each case runs on real files in a temporary folder.

#include "app/ListExport.h"

#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum class Fault { None, ShortWrite, FailingClose, FailingRename };

Fault g_fault = Fault::None;

// Only the export's own file is failed, never the test's output.
bool Faulted(Fault fault, std::FILE* stream)
{
    return g_fault == fault && stream != stdout && stream != stderr;
}

} // namespace

extern "C" {

std::size_t __real_fwrite(const void*, std::size_t, std::size_t, std::FILE*);
int __real_fclose(std::FILE*);
int __real_rename(const char*, const char*);

// Half the bytes go out and the call says so, as when the disk fills in the middle of a write.
std::size_t __wrap_fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
{
    if (!Faulted(Fault::ShortWrite, stream) || size != 1 || count < 2)
        return __real_fwrite(data, size, count, stream);
    return __real_fwrite(data, 1, count / 2, stream);
}

// The stream is closed but the call fails, as when a full disk shows only as the last buffer
// goes out.
int __wrap_fclose(std::FILE* stream)
{
    const bool faulted = Faulted(Fault::FailingClose, stream);
    const int closed = __real_fclose(stream);
    if (!faulted)
        return closed;
    errno = ENOSPC;
    return EOF;
}

int __wrap_rename(const char* from, const char* to)
{
    if (g_fault != Fault::FailingRename)
        return __real_rename(from, to);
    errno = EIO;
    return -1;
}

} // extern "C"

namespace {

class ExportFaultTest : public ::testing::Test {
protected:
    ~ExportFaultTest() override { g_fault = Fault::None; }
};

} // namespace

// However the export fails, the file it would replace is as it was (or still not there), no
// temporary file is left beside it, and the last error says what failed.
TEST_F(ExportFaultTest, AFailedExportLeavesTheOldFileAndNoTemporaryFile)
{
    struct Case {
        const char* name;
        Fault fault;
        bool existing; // whether a file is there to be replaced
        DWORD error;
    };
    const Case cases[] = {
        {"a short write", Fault::ShortWrite, true, ERROR_WRITE_FAULT},
        {"a short write of a new file", Fault::ShortWrite, false, ERROR_WRITE_FAULT},
        {"a close that fails", Fault::FailingClose, true, ERROR_WRITE_FAULT},
        {"a rename over the file refused", Fault::FailingRename, true, tarnwick::ErrorFromErrno(EIO)},
        {"a rename to a new file refused", Fault::FailingRename, false, tarnwick::ErrorFromErrno(EIO)},
    };
    // Enough rows that the file is written in more than one buffer.
    const std::vector<EXPORTROW> rows(2000, EXPORTROW{"a long file name.txt", "/some/folder/", "a long.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarnwick::test::TempTree tree;
        if (c.existing)
            tree.AddFile("list.csv", "old list");
        SetLastError(ERROR_SUCCESS);
        g_fault = c.fault;
        const BOOL written = WriteExportFile(tree.path("list.csv").c_str(), rows);
        g_fault = Fault::None;
        EXPECT_FALSE(written);
        EXPECT_EQ(GetLastError(), c.error);
        if (c.existing) {
            EXPECT_EQ(tree.ReadFile("list.csv"), "old list");
        }
        const std::vector<std::string> left = c.existing ? std::vector<std::string>{"list.csv"} : std::vector<std::string>{};
        EXPECT_EQ(tarnwick::test::FolderEntries(tree.path()), left);
    }
}

// With nothing failed the same wraps let the export through, so the cases above fail for their
// fault alone.
TEST_F(ExportFaultTest, WithNoFaultTheExportIsWritten)
{
    tarnwick::test::TempTree tree;
    tree.AddFile("list.csv", "old list");
    ASSERT_TRUE(WriteExportFile(tree.path("list.csv").c_str(), {{"name", "/f/", ""}}));
    EXPECT_EQ(tree.ReadFile("list.csv"), "name,length,folder,path,new_name\r\nname,4,/f/,/f/name,\r\n");
}
