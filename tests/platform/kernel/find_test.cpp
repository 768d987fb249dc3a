/*
 * Lists real folders through the Windows-style find calls and compares names, attributes and last
 * errors with what was put in a temporary tree. A listing opens with its first entry already
 * delivered, goes on until ERROR_NO_MORE_FILES and ends with FindClose, after which its handle is
 * refused. A live listing can also open a subfolder by name, and the tests check that this goes
 * through the folder it holds and not through its path. The tests make links, modes and renames
 * with system calls, so that the calls under test meet a state they did not create.
 */
#include "platform/kernel/find.h"

#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using tarnwick::test::TempTree;

namespace {

// Every entry of a listing, by name, with its attributes.
std::map<std::string, DWORD> List(const std::string& pattern)
{
    std::map<std::string, DWORD> entries;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    // A listing that cannot start gives an empty map, which no folder that can be listed gives,
    // since "." and ".." are entries too.
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    // FindFirstFileA has already filled in the first entry, so the body has to run before the
    // first FindNextFileA or that entry would be lost.
    do
        entries[data.cFileName] = data.dwFileAttributes;
    while (FindNextFileA(find, &data));
    // FindNextFileA returns false at the end and on a failure alike; the last error tells a
    // complete listing from one that broke off. It is read before FindClose, which could change
    // it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return entries;
}

} // namespace

TEST(FindFile, ListsEveryEntryWithItsKind)
{
    TempTree tree;
    tree.AddFile("plain.txt");
    tree.AddFile(".hidden");
    tree.AddFolder("folder");
    tree.AddFolder(".hidden folder");
    ASSERT_EQ(symlink("folder", tree.path("link to folder").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", tree.path("link to file").c_str()), 0);
    // The target does not exist, yet the entry must still be listed. With no target to ask, it is
    // marked as a link and not as a folder.
    ASSERT_EQ(symlink("nowhere", tree.path("dangling").c_str()), 0);

    const auto entries = List(tree.path() + "/*");
    // FILE_ATTRIBUTE_NORMAL stands alone, for an entry with no other attribute. A leading dot
    // means hidden, except for "." and "..". A link to a folder carries the folder attribute as
    // well, so code that walks a tree must look at the link attribute before it goes in.
    const std::map<std::string, DWORD> expected = {
        {".", FILE_ATTRIBUTE_DIRECTORY},
        {"..", FILE_ATTRIBUTE_DIRECTORY},
        {"plain.txt", FILE_ATTRIBUTE_NORMAL},
        {".hidden", FILE_ATTRIBUTE_HIDDEN},
        {"folder", FILE_ATTRIBUTE_DIRECTORY},
        {".hidden folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {"link to folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"link to file", FILE_ATTRIBUTE_REPARSE_POINT},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    EXPECT_EQ(entries, expected);

    // A path alone says the same of each entry.
    for (const auto& [name, attributes] : expected) {
        if (name == "." || name == "..")
            continue;
        EXPECT_EQ(GetFileAttributesA((tree.path() + "/" + name).c_str()), attributes) << name;
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileAttributesA(tree.path("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FindFile, MatchesWildcardsByWholeCharacters)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // As on Windows, "*.*" also matches a name without a dot, but unlike there, upper and lower
    // case differ. '*' may match in several places and '?' needs exactly one character, so "a?c"
    // refuses "ac". The last name is three bytes long, and a single '?' does not match it under
    // the code page in force here.
    const Case cases[] = {
        {"*", "anything", true},   {"*.*", "no dot", true},  {"*.txt", "a.txt", true},
        {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true}, {"a?c", "ac", false},
        {"a*b*c", "aXbYc", true},  {"a*b*c", "aXbY", false}, {"exact", "exact", true},
        {"exact", "Exact", false}, {"?", "\xE3\x81\x82", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnwick::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(FindFile, FailsWhereNothingCanBeListed)
{
    TempTree tree;
    tree.AddFile("file.txt");
    // The name in the middle alone has MAX_PATH bytes, so the pattern is over the bound whatever
    // the length of the tree's path.
    const std::string overLong = tree.path() + "/" + std::string(MAX_PATH, 'x') + "/*";
    struct Case {
        const char* name;
        std::string pattern;
        DWORD error;
    };
    // A missing folder and a folder without a match give the same error, so a caller cannot tell
    // them apart by it. A file used as a folder gives ERROR_PATH_NOT_FOUND instead.
    const Case cases[] = {
        {"missing folder", tree.path("missing") + "/*", ERROR_FILE_NOT_FOUND},
        {"a file is not a folder", tree.path("file.txt") + "/*", ERROR_PATH_NOT_FOUND},
        {"no match", tree.path() + "/*.none", ERROR_FILE_NOT_FOUND},
        {"pattern over the path bound", overLong, ERROR_FILENAME_EXCED_RANGE},
        {"empty pattern", "", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(FindFile, RefusesStaleHandles)
{
    TempTree tree;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((tree.path() + "/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // From here on find holds a value whose listing is gone. Both a further read and a second
    // close must notice that and fail.
    ASSERT_TRUE(FindClose(find));
    EXPECT_FALSE(FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(find));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FindFile, AnUnreadableFolderCannotBeListed)
{
    TempTree tree;
    tree.AddFile("locked/inside.txt");
    // The ordinary user has to get through the top folder first. Were it closed as well, the
    // refusal could come from there and not from "locked".
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);
    const std::string pattern = tree.path("locked") + "/*";

    // Root reads every folder, so the listing runs as an ordinary user.
    const int status = tarnwick::test::RunUnprivileged([&] {
        // The outcome travels back as a number: 1 if the folder could be listed after all, 2 if it
        // failed with another error, 0 for the expected refusal.
        WIN32_FIND_DATAA data;
        if (FindFirstFileA(pattern.c_str(), &data) != INVALID_HANDLE_VALUE)
            return 1;
        return GetLastError() == ERROR_ACCESS_DENIED ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// A listing reads a folder in blocks of entries: a folder of many long names takes many, and
// each entry comes once; a folder inside it, listed while it is, gives its own entries.
// Every entry is named by the folder its listing keeps, and a subfolder's listing is bound as
// its full pattern "folder/name/*" would be, to the byte.
TEST(FindFile, AListingKeepsItsFolderAndBoundsItsSubfolders)
{
    TempTree tree;
    // The parent, a separator, a name of ten bytes and "/*" fill the path bound exactly.
    const std::string parent = tree.path(tree.AddFolderOfLength(tarnwick::kMaxPathLength - 13));
    const std::string fits(10, 'f');
    ASSERT_EQ(mkdir((parent + "/" + fits).c_str(), 0755), 0);

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((parent + "/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(tarnwick::GetListedFolder(find)), parent + "/");
    HANDLE inner = tarnwick::FindFirstFileInFolder(find, fits.c_str(), &data);
    ASSERT_NE(inner, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(tarnwick::GetListedFolder(inner)), parent + "/" + fits + "/");
    EXPECT_TRUE(FindClose(inner));
    // One more letter puts the pattern one byte over the bound. No such folder exists either, so
    // the error also shows that the length is checked before the disk is asked.
    EXPECT_EQ(tarnwick::FindFirstFileInFolder(find, (fits + "f").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(FindClose(find));
    // The folder's text belongs to the listing, so a closed handle gives null and an error instead
    // of the old text.
    EXPECT_EQ(tarnwick::GetListedFolder(find), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // The root already ends in its separator, so the kept folder must be "/" and not "//".
    HANDLE root = FindFirstFileA("/*", &data);
    ASSERT_NE(root, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(tarnwick::GetListedFolder(root), "/");
    EXPECT_TRUE(FindClose(root));
}

TEST(FindFile, ListsAFolderOfManyBlocksAndOneInsideItWhileItIsListed)
{
    TempTree tree;
    std::map<std::string, DWORD> expected = {{".", FILE_ATTRIBUTE_DIRECTORY}, {"..", FILE_ATTRIBUTE_DIRECTORY}};
    // The names come to about 305,000 bytes in total, 1500 of 201 to 204 bytes each. The number in
    // front makes each one unique.
    for (int file = 0; file < 1500; ++file) {
        const std::string name = std::to_string(file) + std::string(200, 'n');
        tree.AddFile(name);
        expected[name] = FILE_ATTRIBUTE_NORMAL;
    }
    tree.AddFolder("inner");
    tree.AddFile("inner/only.txt");
    expected["inner"] = FILE_ATTRIBUTE_DIRECTORY;

    WIN32_FIND_DATAA data;
    HANDLE outer = FindFirstFileA((tree.path() + "/*").c_str(), &data);
    ASSERT_NE(outer, INVALID_HANDLE_VALUE);
    std::map<std::string, DWORD> entries;
    do {
        // emplace refuses a name that is already there, so an entry given twice at the border of
        // two blocks is noticed. The assignment used in List would hide it.
        EXPECT_TRUE(entries.emplace(data.cFileName, data.dwFileAttributes).second) << "listed twice: " << data.cFileName;
        if (std::string(data.cFileName) == "inner") {
            // A second listing runs from start to end while the outer one is halfway. If the two
            // shared a buffer or a position, the outer one would afterwards miss or repeat
            // entries.
            const std::map<std::string, DWORD> inner = List(tree.path() + "/inner/*");
            const std::map<std::string, DWORD> innerExpected = {
                {".", FILE_ATTRIBUTE_DIRECTORY}, {"..", FILE_ATTRIBUTE_DIRECTORY}, {"only.txt", FILE_ATTRIBUTE_NORMAL}};
            EXPECT_EQ(inner, innerExpected);
        }
    } while (FindNextFileA(outer, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(outer));
    EXPECT_EQ(entries, expected);
}

// A subfolder listed from its parent's listing is the one that listing holds, whatever its path
// names by now, and it meets the same path bound and refusals as a listing by path.
TEST(FindFile, ASubfolderIsListedFromItsParentsListing)
{
    TempTree tree;
    tree.AddFile("walked/inner/mine.txt");
    tree.AddFile("elsewhere/inner/theirs.txt");
    tree.AddFile("walked/file.txt");
    WIN32_FIND_DATAA data;
    HANDLE walked = FindFirstFileA((tree.path("walked") + "/*").c_str(), &data);
    ASSERT_NE(walked, INVALID_HANDLE_VALUE);
    // The listed folder's path now names another folder.
    ASSERT_EQ(rename(tree.path("walked").c_str(), tree.path("moved").c_str()), 0);
    // Now "walked" leads to the folder with "theirs.txt", while the open listing still holds the
    // one with "mine.txt".
    ASSERT_EQ(rename(tree.path("elsewhere").c_str(), tree.path("walked").c_str()), 0);

    HANDLE inner = tarnwick::FindFirstFileInFolder(walked, "inner", &data);
    ASSERT_NE(inner, INVALID_HANDLE_VALUE);
    std::set<std::string> names;
    do
        names.insert(data.cFileName);
    while (FindNextFileA(inner, &data));
    // "mine.txt" proves that "inner" was looked up in the held folder; a lookup by path would have
    // found "theirs.txt".
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "mine.txt"}));
    EXPECT_TRUE(FindClose(inner));

    struct Case {
        const char* what;
        HANDLE parent;
        std::string name;
        DWORD error;
    };
    const Case cases[] = {
        {"missing", walked, "missing", ERROR_FILE_NOT_FOUND},
        {"a file", walked, "file.txt", ERROR_PATH_NOT_FOUND},
        {"a path, not a name", walked, "inner/../inner", ERROR_INVALID_PARAMETER},
        {"dots", walked, "..", ERROR_INVALID_PARAMETER},
        {"over the path bound", walked, std::string(MAX_PATH - tree.path("walked").size(), 'x'), ERROR_FILENAME_EXCED_RANGE},
        {"no live parent", INVALID_HANDLE_VALUE, "inner", ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tarnwick::FindFirstFileInFolder(c.parent, c.name.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(FindClose(walked));
}
