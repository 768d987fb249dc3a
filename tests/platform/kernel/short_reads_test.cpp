// Listings on a file system whose reads give a few entries at a time, short of the room they
// were given, as a read ended early by a signal does. The layer's calls of getdents64 go
// through the test's wrapper (see CMakeLists.txt), which lets each read fill only a little.

#include "platform/kernel/find.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/readahead.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Bytes each read may fill: room for two or three entries of the test's names.
constexpr std::size_t kShortRead = 160;

std::vector<std::string> ListAll(HANDLE find, WIN32_FIND_DATAA& data)
{
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.emplace_back(data.cFileName);
    while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    return names;
}

} // namespace

extern "C" {

ssize_t __real_getdents64(int, void*, size_t);

ssize_t __wrap_getdents64(int folder, void* entries, size_t size)
{
    return __real_getdents64(folder, entries, std::min(size, kShortRead));
}

}

// A read that gives less than it had room for is not the folder's end: only the end the kernel
// marks is. Each listing, the walk's own or one read ahead of it, still gives every entry.
TEST(ShortReads, AListingOfShortReadsGivesEveryEntry)
{
    tarnwick::test::TempTree tree;
    for (int file = 0; file < 60; ++file)
        tree.AddFile("folder/file number " + std::to_string(file) + ".txt");
    for (int file = 0; file < 25; ++file)
        tree.AddFile("folder/sub/inner " + std::to_string(file));
    const std::vector<std::string> expectedFolder = tarnwick::test::FolderNames(tree.path("folder"));
    const std::vector<std::string> expectedSub = tarnwick::test::FolderNames(tree.path("folder/sub"));

    for (const tarnwick::ReadAhead mode : {tarnwick::ReadAhead::Never, tarnwick::ReadAhead::Always}) {
        SCOPED_TRACE(mode == tarnwick::ReadAhead::Always ? "read ahead" : "read by the walk");
        tarnwick::SetReadingAhead(mode);
        WIN32_FIND_DATAA data;
        HANDLE root = FindFirstFileA(tree.path("*").c_str(), &data);
        ASSERT_NE(root, INVALID_HANDLE_VALUE);
        while (std::string(data.cFileName) != "folder")
            ASSERT_TRUE(FindNextFileA(root, &data));
        HANDLE folder = tarnwick::FindFirstFileInFolder(root, "folder", &data);
        std::vector<std::string> folderNames;
        std::vector<std::string> subNames;
        do {
            folderNames.emplace_back(data.cFileName);
            if (folderNames.back() == "sub") {
                WIN32_FIND_DATAA subData;
                HANDLE sub = tarnwick::FindFirstFileInFolder(folder, "sub", &subData);
                subNames = ListAll(sub, subData);
                EXPECT_TRUE(FindClose(sub));
            }
        } while (FindNextFileA(folder, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(folder));
        EXPECT_TRUE(FindClose(root));
        EXPECT_EQ(folderNames, expectedFolder);
        EXPECT_EQ(subNames, expectedSub);
    }
    tarnwick::SetReadingAhead(tarnwick::ReadAhead::WhereSlow);
}
