/*
 * Checks the shell's block allocator and the item lists that are made from its blocks. The tests
 * compare LiveShellBlocks with a count taken at their start, so blocks held elsewhere do not
 * disturb them. A path goes through ILCreateFromPathA, then SHGetPathFromIDListA, then ILFree, and
 * a refused path takes the same route with a null list.
 */
#include "platform/kernel/files.h"
#include "platform/shell/shlobj.h"
#include "tests/support/TempTree.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using tarnwick::shell::LiveShellBlocks;

TEST(ShellAllocatorTest, OneAllocatorCountsItsReferencesAndTakesBackOnlyItsOwnBlocks)
{
    LPMALLOC first = nullptr;
    LPMALLOC second = nullptr;
    ASSERT_EQ(SHGetMalloc(&first), S_OK);
    ASSERT_EQ(SHGetMalloc(&second), S_OK);
    EXPECT_EQ(first, second);
    // The real count is not known here, so later checks are relative to this one. If held is 3,
    // the three releases in this test answer 2, 1 and 0.
    const ULONG held = first->AddRef();
    EXPECT_EQ(first->Release(), held - 1);
    EXPECT_EQ(SHGetMalloc(nullptr), E_INVALIDARG);

    const int before = LiveShellBlocks();
    void* block = first->Alloc(16);
    void* empty = first->Alloc(0);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(block, empty) << "a block of no bytes is a block of its own";
    EXPECT_EQ(LiveShellBlocks(), before + 2);
    first->Free(block);
    first->Free(empty);
    first->Free(nullptr);
    EXPECT_EQ(LiveShellBlocks(), before);

    int local = 0;
    first->Free(&local);
    // No Alloc may come between the two frees of this block: a new block could get the same
    // address, and this call would then take it back.
    first->Free(block);
    EXPECT_EQ(LiveShellBlocks(), before) << "a foreign block and a block given back twice are refused";

    EXPECT_EQ(second->Release(), held - 2);
    EXPECT_EQ(first->Release(), held - 3);
}

TEST(ShellItemListTest, AListHoldsTheFullPathOfAnExistingEntry)
{
    tarnwick::test::TempTree tree;
    tree.AddFolder("folder");
    tree.AddFile("file.txt");
    ASSERT_TRUE(SetCurrentDirectoryA(tree.path().c_str()));
    // MAX_PATH counts the closing null, so MAX_PATH - 1 bytes is the longest path that fits a
    // char[MAX_PATH].
    const std::string exact = tree.path(tree.AddFolderOfLength(std::size_t(MAX_PATH - 1)));
    const std::string over = tree.path(tree.AddFolderOfLength(std::size_t(MAX_PATH)));

    const struct {
        const char* name;
        std::string path;
        std::string expected; // empty: no list
    } cases[] = {
        {"a folder", tree.path("folder"), tree.path("folder")},
        {"a trailing separator is dropped", tree.path("folder") + "/", tree.path("folder")},
        {"dots are folded", tree.path("folder/../folder"), tree.path("folder")},
        {"a relative path is made absolute", "folder", tree.path("folder")},
        {"a file", tree.path("file.txt"), tree.path("file.txt")},
        {"the root", "/", "/"},
        {"a path of 4095 bytes", exact, exact},
        {"a path over the bound", over, ""},
        {"a path that does not exist", tree.path("missing"), ""},
        {"a wildcard that matches", tree.path("fold*"), ""},
        {"an empty path", "", ""},
    };
    const int before = LiveShellBlocks();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const PIDLIST_ABSOLUTE list = ILCreateFromPathA(each.path.c_str());
        // The filler shows that a failing call empties the buffer itself, since the refused cases
        // expect "" here.
        char path[MAX_PATH] = "unchanged";
        EXPECT_EQ(SHGetPathFromIDListA(list, path), each.expected.empty() ? FALSE : TRUE);
        EXPECT_EQ(path, each.expected);
        ILFree(list);
        EXPECT_EQ(LiveShellBlocks(), before);
    }
}

TEST(ShellItemListTest, OnlyLiveListsOfTheShellHaveAPath)
{
    char path[MAX_PATH] = "unchanged";
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_STREQ(path, "");

    const PIDLIST_ABSOLUTE list = ILCreateFromPathA("/");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(SHGetPathFromIDListA(list, nullptr));
    ILFree(list);
    EXPECT_FALSE(SHGetPathFromIDListA(list, path)) << "a list given back";

    LPMALLOC allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    // This block is live and comes from the same allocator, so being live is not enough to pass
    // for a list.
    void* block = allocator->Alloc(64);
    std::memset(block, 0, 64);
    EXPECT_FALSE(SHGetPathFromIDListA(static_cast<PCIDLIST_ABSOLUTE>(block), path)) << "a block that is no list";
    allocator->Free(block);
    allocator->Release();
}
