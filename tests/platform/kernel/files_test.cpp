/*
 * Runs the Windows-style calls for folders, renames, replacements, temporary names and folder
 * handles against real files in a temporary tree. A call is judged by its return value, by the
 * last error and by what is left on disk, because a refused rename must leave both names as they
 * were. MoveFileTest puts two known files in the tree and makes it the current directory, so its
 * tests may use absolute or relative names. FolderHandleTest builds on that with an open handle to
 * the same folder, which the calls working on single names inside a folder need. The failure cases
 * are tables run in a loop, and a case that succeeds has to be undone or placed last, since it
 * uses up the source file.
 */
#include "platform/kernel/files.h"

#include "platform/base/codepage.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using tarnwick::test::TempTree;

// The return value has two meanings: the length without the terminating null when the text fits,
// and the buffer size needed, with the null, when it does not. A caller tells them apart by
// comparing the result with the size it passed.
TEST(CurrentDirectory, FollowsSetAndReportsItsSize)
{
    TempTree tree;
    tree.AddFolder("sub dir");
    ASSERT_TRUE(SetCurrentDirectoryA((tree.path() + "/sub dir").c_str()));

    // MAX_PATH counts the terminating null, so the longest path this buffer takes is MAX_PATH - 1
    // bytes.
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    const std::string expected = tree.path() + "/sub dir";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, expected.size());

    // Four bytes cannot hold the path. The call asks for one byte more than its length, for the
    // null, and must leave the old text in place rather than write a cut path.
    char small[4] = "old";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_STREQ(small, "old");

    // Relative to the current directory, as Windows reads it.
    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), tree.path().size());
    // This text has no '/', so its backslashes separate folders. It goes into "sub dir", back up
    // and in again, and the length shows that it ends in the same folder as before.
    ASSERT_TRUE(SetCurrentDirectoryA("sub dir\\..\\sub dir"));
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), expected.size());
}

// Each target fails for its own reason: an empty text, a name that is not there, a file instead of
// a folder, and a path over the bound. The directory is read back after each one, so a call that
// moved first and failed later would show.
TEST(CurrentDirectory, FailuresLeaveItWhereItWas)
{
    TempTree tree;
    tree.AddFile("file");
    ASSERT_TRUE(SetCurrentDirectoryA(tree.path().c_str()));
    // The slash and MAX_PATH letters make MAX_PATH + 1 bytes, which is over the bound even before
    // the terminating null is counted.
    const std::string tooLong = "/" + std::string(MAX_PATH, 'x');
    for (const char* target : {"", "missing", "file", tooLong.c_str()}) {
        EXPECT_FALSE(SetCurrentDirectoryA(target)) << target;
        char buffer[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, buffer);
        EXPECT_EQ(std::string(buffer), tree.path());
    }
}

// Gives each test its own tree with a file to move and a file whose name is taken. The contents
// differ, so reading a name back tells which of the two files now stands there.
class MoveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree_.AddFile("old name.txt", "old content");
        tree_.AddFile("taken.txt", "other content");
        // Relative names in the tests, such as "old name.txt" or "chain.csv", are resolved from
        // here. The current directory belongs to the whole process, so every test sets it anew
        // instead of relying on the one before.
        ASSERT_EQ(chdir(tree_.path().c_str()), 0);
    }

    // Joins the text only and does not look at the disk, so it also serves for names that are
    // missing or that Windows refuses.
    std::string Path(const std::string& name) const { return tree_.path() + "/" + name; }

    TempTree tree_;
};

TEST_F(MoveFileTest, RenamesInPlace)
{
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), Path("new.txt").c_str()));
    EXPECT_FALSE(tree_.Exists("old name.txt"));
    EXPECT_EQ(tree_.ReadFile("new.txt"), "old content");
}

// Pins the path bound from both sides: 4095 bytes pass and 4096 are refused, because MAX_PATH is
// 4096 and one byte is kept for the terminating null.
TEST_F(MoveFileTest, ANewPathOfExactly4095BytesIsAccepted)
{
    // The 11 bytes left out are the separator and the ten-letter name: a folder path of 4084
    // bytes, plus 1, plus 10, gives 4095.
    const std::string folder = tree_.AddFolderOfLength(std::size_t(MAX_PATH - 1 - 11));
    const std::string name(10, 'n');
    ASSERT_EQ(tree_.path(folder + "/" + name).size(), std::size_t(MAX_PATH - 1));
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), tree_.path(folder + "/" + name).c_str()));
    EXPECT_EQ(tree_.ReadFile(folder + "/" + name), "old content");
    // The file just moved is now the source, and the single added "x" brings the new path to 4096
    // bytes. The old path is still within the bound, so the error can come from the new one alone.
    EXPECT_FALSE(MoveFileA(tree_.path(folder + "/" + name).c_str(), tree_.path(folder + "/" + name + "x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(MoveFileTest, AcceptsWindowsTextsAndRelativePaths)
{
    tree_.AddFile("sub/inner.txt", "inner");
    EXPECT_TRUE(MoveFileA("old name.txt", "new.txt"));
    EXPECT_EQ(tree_.ReadFile("new.txt"), "old content");
    EXPECT_TRUE(MoveFileA("sub\\inner.txt", "sub\\renamed.txt")) << "a text without '/' separates at '\\'";
    EXPECT_EQ(tree_.ReadFile("sub/renamed.txt"), "inner");
}

// The two texts differ by "/./" but name one file. The call has to see that the taken name is the
// source itself, or it would answer ERROR_ALREADY_EXISTS as it does for another file.
TEST_F(MoveFileTest, RenamingToItselfSucceedsAndChangesNothing)
{
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), (tree_.path() + "/./old name.txt").c_str()));
    EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
}

TEST_F(MoveFileTest, FailuresChangeNothing)
{
    // Together with the tree path and the separator this makes MAX_PATH + 1 bytes. With a tree
    // path of 20 bytes, the name has 4076 and the whole path 20 + 1 + 4076 = 4097.
    const std::string longName(MAX_PATH - tree_.path().size(), 'n');
    struct Case {
        const char* name;
        std::string from, to;
        DWORD error;
    };
    // Linux itself would accept names such as "a*b.txt" or "a:b.txt", so the call has to refuse
    // them before it reaches the file system. The missing self-rename shows that the rule for
    // renaming a file to itself still requires the file to exist. A missing target folder is
    // reported as ERROR_FILE_NOT_FOUND, the same error as a missing source.
    const Case cases[] = {
        {"name taken", Path("old name.txt"), Path("taken.txt"), ERROR_ALREADY_EXISTS},
        {"asterisk", Path("old name.txt"), Path("a*b.txt"), ERROR_INVALID_NAME},
        {"question mark", Path("old name.txt"), Path("a?b.txt"), ERROR_INVALID_NAME},
        {"colon", Path("old name.txt"), Path("a:b.txt"), ERROR_INVALID_NAME},
        {"vertical bar", Path("old name.txt"), Path("a|b"), ERROR_INVALID_NAME},
        {"control character", Path("old name.txt"), Path("a\tb"), ERROR_INVALID_NAME},
        {"empty name: the folder itself", Path("old name.txt"), tree_.path() + "/", ERROR_INVALID_NAME},
        {"missing source", Path("gone.txt"), Path("new.txt"), ERROR_FILE_NOT_FOUND},
        {"missing self-rename", Path("gone.txt"), Path("gone.txt"), ERROR_FILE_NOT_FOUND},
        {"new path over 4095 bytes", Path("old name.txt"), Path(longName), ERROR_FILENAME_EXCED_RANGE},
        {"missing folder", Path("old name.txt"), Path("no/such.txt"), ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error left by the case before. Several neighbouring cases expect the same
        // code, and without this a call that set none would still pass.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(MoveFileA(c.from.c_str(), c.to.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
        // Both files are read after every case, not just once at the end, so the trace names the
        // case that changed something.
        EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
        EXPECT_EQ(tree_.ReadFile("taken.txt"), "other content");
        EXPECT_FALSE(tree_.Exists("new.txt"));
    }
}

// A plain rename() on Linux replaces a link without asking, so the call must check for a taken
// name itself. The link counts as a taken name of its own, whatever it points to.
TEST_F(MoveFileTest, NeverReplacesAFolderOrALink)
{
    tree_.AddFolder("folder");
    ASSERT_EQ(symlink("taken.txt", Path("link").c_str()), 0);
    EXPECT_FALSE(MoveFileA(Path("old name.txt").c_str(), Path("folder").c_str()));
    EXPECT_FALSE(MoveFileA(Path("old name.txt").c_str(), Path("link").c_str()));
    EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
    // Reading goes through the link to "taken.txt". Had the link been replaced by the moved file,
    // this would give "old content".
    EXPECT_EQ(tree_.ReadFile("link"), "other content");
}

TEST_F(MoveFileTest, MoveFileExReplacesOnlyWhenAskedAndNeverAFolder)
{
    tree_.AddFolder("folder");
    struct Case {
        const char* name;
        std::string to;
        DWORD flags;
        BOOL moved;
        DWORD error;
    };
    // The order matters: the last case succeeds and takes "old name.txt" away, so a case added
    // after it would find no source. The refusals before it must each leave the source in place
    // for the next. With the replace flag a folder gives ERROR_ACCESS_DENIED, not
    // ERROR_ALREADY_EXISTS, and the flag does not lift the rules for names.
    const Case cases[] = {
        {"taken, no flag", Path("taken.txt"), 0, FALSE, ERROR_ALREADY_EXISTS},
        {"a folder is never replaced", Path("folder"), MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_ACCESS_DENIED},
        {"a name Windows refuses", Path("a*b.txt"), MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_INVALID_NAME},
        {"an unknown flag", Path("taken.txt"), MOVEFILE_REPLACE_EXISTING | 0x2, FALSE, ERROR_INVALID_PARAMETER},
        {"taken, replaced", Path("taken.txt"), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(MoveFileExA(Path("old name.txt").c_str(), c.to.c_str(), c.flags), c.moved);
        // For the case that succeeds the expected value is the 0 set above, so success must leave
        // the last error alone.
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_FALSE(tree_.Exists("old name.txt"));
    EXPECT_EQ(tree_.ReadFile("taken.txt"), "old content");
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
}

// The content comes from the replacement and the permission bits from the file it replaces. A
// plain rename would carry over the replacement's own bits.
TEST_F(MoveFileTest, ReplaceFileTakesTheReplacedFilesPermissionsOrChangesNothing)
{
    tree_.AddFolder("folder");
    ASSERT_EQ(symlink("taken.txt", Path("link.txt").c_str()), 0);
    // Gives the replaced file a mode that can be recognised, so that the check at the end can tell
    // whose permissions survived.
    ASSERT_EQ(chmod(Path("taken.txt").c_str(), 0640), 0);
    struct Case {
        const char* name;
        std::string replaced;
        LPCSTR backup;
        DWORD flags;
        DWORD error;
    };
    // Unlike MoveFileExA, this call needs a file already at the replaced name, so a missing one is
    // an error. A link is refused as a link, though it points to a regular file. A backup name and
    // a flag that is not known are refused outright instead of being ignored.
    const Case cases[] = {
        {"a missing file", Path("missing.txt"), nullptr, 0, ERROR_FILE_NOT_FOUND},
        {"a folder", Path("folder"), nullptr, 0, ERROR_BAD_FILE_TYPE},
        {"a link, itself", Path("link.txt"), nullptr, 0, ERROR_BAD_FILE_TYPE},
        {"a backup", Path("taken.txt"), "backup.txt", 0, ERROR_INVALID_PARAMETER},
        {"an unknown flag", Path("taken.txt"), nullptr, 0x2, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(ReplaceFileA(c.replaced.c_str(), Path("old name.txt").c_str(), c.backup, c.flags, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt")));
    // The same two files as in the refused cases now succeed, which shows that those cases failed
    // for their own arguments and not for the state of the tree.
    ASSERT_TRUE(ReplaceFileA(Path("taken.txt").c_str(), Path("old name.txt").c_str(), nullptr, REPLACEFILE_WRITE_THROUGH,
                             nullptr, nullptr));
    EXPECT_FALSE(tree_.Exists("old name.txt"));
    EXPECT_EQ(tree_.ReadFile("taken.txt"), "old content");
    struct stat status {};
    ASSERT_EQ(stat(Path("taken.txt").c_str(), &status), 0);
    // The mask drops the bits for the file type and keeps the permission bits along with
    // set-user-ID, set-group-ID and sticky, so none of these may appear either.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Finds the file that a save through a chain of links would really replace. The last name need not
// exist yet: "real/list.csv" is never created here, and the call still returns its path.
TEST_F(MoveFileTest, TheReplacedFileNameIsWhereTheLinksEnd)
{
    tree_.AddFolder("real");
    tree_.AddFolder("real/sub");
    ASSERT_EQ(symlink("real/sub", Path("sub link").c_str()), 0);
    // The link's own ".." is taken from where it really is, not folded away as text.
    ASSERT_EQ(symlink("../list.csv", Path("real/sub/up.csv").c_str()), 0);
    // The chain runs from "chain.csv" to "sub link/up.csv", which really is "real/sub/up.csv", and
    // its "../list.csv" then leads to "real/list.csv". Folding "sub link/.." away as text would
    // give "list.csv" at the top of the tree instead.
    ASSERT_EQ(symlink("sub link/up.csv", Path("chain.csv").c_str()), 0);
    char buffer[MAX_PATH];
    const std::string expected = Path("real/list.csv");
    EXPECT_EQ(GetReplacedFileNameA("chain.csv", MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // A name that is no link gives its own full path, so callers need not ask first whether there
    // is a link to follow.
    EXPECT_EQ(GetReplacedFileNameA("taken.txt", MAX_PATH, buffer), Path("taken.txt").size());
    EXPECT_EQ(std::string(buffer), Path("taken.txt"));
    // The same size rule as for GetCurrentDirectoryA: the needed size with the null is returned
    // and the short buffer keeps its text.
    char small[4] = "old";
    EXPECT_EQ(GetReplacedFileNameA("chain.csv", sizeof small, small), expected.size() + 1);
    EXPECT_STREQ(small, "old");
    struct Case {
        const char* name;
        const char* path;
        DWORD error;
    };
    // The result must be something a file can take the place of, so folders and devices are
    // refused, also when a link leads to them. A separator at the end leaves no file name at all.
    // A missing last name is allowed, but a missing folder above it is not.
    const Case cases[] = {
        {"a folder", "real", ERROR_BAD_FILE_TYPE},
        {"a link to a folder", "sub link", ERROR_BAD_FILE_TYPE},
        {"a device", "/dev/null", ERROR_BAD_FILE_TYPE},
        {"a separator at the end", "real/", ERROR_INVALID_NAME},
        {"a missing folder", "missing/list.csv", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(GetReplacedFileNameA(c.path, MAX_PATH, buffer), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// Each call creates the file as well as naming it, which is what keeps a second call with the same
// folder and prefix from getting the same name.
TEST_F(MoveFileTest, TempFileNamesAreNewEmptyFilesInTheFolder)
{
    char first[MAX_PATH];
    char second[MAX_PATH];
    const UINT a = GetTempFileNameA(tree_.path().c_str(), "twkx", 0, first);
    const UINT b = GetTempFileNameA(tree_.path().c_str(), "twkx", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::string(first), std::string(second));
    for (const char* made : {first, second}) {
        const std::filesystem::path path(made);
        EXPECT_EQ(path.parent_path().string(), tree_.path());
        // Three characters of the prefix are used, so "twkx" counts as "twk" and its "x" must not
        // show up in the name.
        EXPECT_TRUE(path.filename().string().starts_with("twk")) << made;
        EXPECT_FALSE(path.filename().string().starts_with("twkx")) << made;
        EXPECT_EQ(path.extension().string(), ".TMP");
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
    EXPECT_TRUE(DeleteFileA(first));
    EXPECT_FALSE(std::filesystem::exists(first));
    // The second delete must fail, as the first one has already removed the name.
    EXPECT_FALSE(DeleteFileA(first));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetTempFileNameA(Path("no such folder").c_str(), "twk", 0, first), 0u);
    // A number other than 0 asks for a name made from that number, without a file being created
    // for it on Windows. That form is refused, so callers have to pass 0.
    EXPECT_EQ(GetTempFileNameA(tree_.path().c_str(), "twk", 5, first), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

// Adds an open handle to the tree's folder. The calls tested with it take single names and resolve
// them in the folder the handle holds, not through a path.
class FolderHandleTest : public MoveFileTest {
protected:
    void SetUp() override
    {
        MoveFileTest::SetUp();
        // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS and OPEN_EXISTING; without either,
        // the call answers ERROR_NOT_SUPPORTED.
        folder_ = CreateFileA(tree_.path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(folder_, INVALID_HANDLE_VALUE);
    }
    // Closing is itself checked, so a test of this fixture must leave folder_ open and valid when
    // it ends.
    void TearDown() override { EXPECT_TRUE(CloseHandle(folder_)); }

    HANDLE folder_ = INVALID_HANDLE_VALUE;
};

TEST_F(FolderHandleTest, RenamesSingleNamesInTheOpenedFolder)
{
    tree_.AddFile("a\\b", "backslash");
    EXPECT_TRUE(MoveFileInFolderA(folder_, "a\\b", "plain.txt")) << "a '\\' in an old name is part of it";
    EXPECT_EQ(tree_.ReadFile("plain.txt"), "backslash");
    // A name is not taken by the file that already bears it, so renaming to the same name succeeds
    // here too.
    EXPECT_TRUE(MoveFileInFolderA(folder_, "taken.txt", "taken.txt"));

    // The folder moves, and another takes its path: the handle still renames in the first one.
    const std::string moved = tree_.path() + "-moved";
    ASSERT_EQ(rename(tree_.path().c_str(), moved.c_str()), 0);
    // Puts a file with the same name at the old path. A call that went by the path would rename
    // this one, and the next checks would find "impostor" gone.
    tree_.AddFile("old name.txt", "impostor");
    EXPECT_TRUE(MoveFileInFolderA(folder_, "old name.txt", "new.txt"));
    EXPECT_EQ(tree_.ReadFile("old name.txt"), "impostor");
    EXPECT_TRUE(std::filesystem::exists(moved + "/new.txt"));
    // The moved folder is no longer at the path tree_ knows, so the test removes it itself.
    std::filesystem::remove_all(moved);
}

TEST_F(FolderHandleTest, FailuresChangeNothing)
{
    struct Case {
        const char* name;
        std::string from, to;
        DWORD error;
    };
    // Old and new names follow different rules. A backslash is refused in a new name but allowed
    // in an old one, while '/' and ".." are refused because they would lead out of the folder. The
    // bound here is that of one name, 255 bytes, so 256 is the first length to fail.
    const Case cases[] = {
        {"name taken", "old name.txt", "taken.txt", ERROR_ALREADY_EXISTS},
        {"a path, not a name", "old name.txt", "sub/new.txt", ERROR_INVALID_NAME},
        {"backslash in the new name", "old name.txt", "a\\b", ERROR_INVALID_NAME},
        {"asterisk", "old name.txt", "a*b", ERROR_INVALID_NAME},
        {"empty", "old name.txt", "", ERROR_INVALID_NAME},
        {"parent", "old name.txt", "..", ERROR_INVALID_NAME},
        {"old name is a path", "../old name.txt", "new.txt", ERROR_INVALID_NAME},
        {"name over 255 bytes", "old name.txt", std::string(256, 'n'), ERROR_FILENAME_EXCED_RANGE},
        {"missing source", "gone.txt", "new.txt", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(MoveFileInFolderA(folder_, c.from.c_str(), c.to.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
        EXPECT_EQ(tree_.ReadFile("taken.txt"), "other content");
        EXPECT_FALSE(tree_.Exists("new.txt"));
    }
    EXPECT_FALSE(MoveFileInFolderA(nullptr, "old name.txt", "new.txt"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The last safeguard: whatever made the name, one that ends inside a character of the code page
// never reaches the disk. A name cut by bytes once did.
TEST_F(FolderHandleTest, ANameEndingInsideACharacterIsNeverWritten)
{
    struct Case {
        const char* what;
        tarnwick::CodePage page;
        const char* to;
        bool renamed;
    };
    // 0xC3 starts a UTF-8 character of two bytes and 0xF0 one of four, so both cut names lack
    // their last byte. In Shift-JIS 0x83 needs a trail byte, and 0x5C is a valid one although it
    // is a backslash on its own; a check byte by byte would wrongly refuse that name. In a
    // single-byte page 0xC3 is complete, so the bytes refused under UTF-8 are accepted.
    const Case cases[] = {
        {"UTF-8, half of two bytes", tarnwick::CodePage::Utf8, "caf\xC3", false},
        {"UTF-8, three bytes of four", tarnwick::CodePage::Utf8, "smile\xF0\x9F\x98", false},
        {"Shift-JIS, a lead byte alone", tarnwick::CodePage::ShiftJis, "so\x83", false},
        {"UTF-8, whole", tarnwick::CodePage::Utf8, "caf\xC3\xA9", true},
        {"Shift-JIS, whole, its trail byte a backslash", tarnwick::CodePage::ShiftJis, "so\x83\x5C", true},
        {"Latin-1, every byte a character", tarnwick::CodePage::SingleByte, "caf\xC3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The page decides where characters end, so it has to be in force before the rename and
        // for the whole case.
        const tarnwick::ScopedCodePage page(c.page);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MoveFileInFolderA(folder_, "old name.txt", c.to), c.renamed ? TRUE : FALSE);
        EXPECT_EQ(tree_.Exists(c.to), c.renamed);
        if (!c.renamed) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
            EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
        } else {
            // Puts the source back for the next case, and shows that a name accepted as new is
            // also accepted as old.
            EXPECT_TRUE(MoveFileInFolderA(folder_, c.to, "old name.txt"));
        }
    }
}

// The identity is the device and inode that stat reports, which lets a caller check that a handle
// and a path mean the same folder.
TEST_F(FolderHandleTest, TellsTheFolderItStandsFor)
{
    FILE_ID_INFO id{};
    ASSERT_TRUE(GetFileInformationByHandleEx(folder_, FileIdInfo, &id, sizeof id));
    struct stat status {};
    ASSERT_EQ(stat(tree_.path().c_str(), &status), 0);
    ULONGLONG inode = 0;
    // The identifier is an array of bytes, and its first eight hold the inode. They are copied out
    // because an array of bytes need not be aligned for a 64-bit read.
    std::memcpy(&inode, id.FileId.Identifier, sizeof inode);
    EXPECT_EQ(id.VolumeSerialNumber, ULONGLONG(status.st_dev));
    EXPECT_EQ(inode, ULONGLONG(status.st_ino));

    struct Refused {
        const char* name;
        DWORD access, disposition, flags;
        std::string path;
        DWORD error;
    };
    const Refused refused[] = {
        {"a file", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, tree_.path("taken.txt"), ERROR_DIRECTORY},
        {"a missing folder", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, tree_.path("gone"),
         ERROR_FILE_NOT_FOUND},
        {"without backup semantics", GENERIC_READ, OPEN_EXISTING, 0, tree_.path(), ERROR_NOT_SUPPORTED},
        {"creating", GENERIC_READ, 1, FILE_FLAG_BACKUP_SEMANTICS, tree_.path(), ERROR_NOT_SUPPORTED},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CreateFileA(r.path.c_str(), r.access, 0, nullptr, r.disposition, r.flags, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), r.error);
    }
    // The address of a local variable was never given out as a handle. The calls must recognise
    // that and answer ERROR_INVALID_HANDLE instead of using what it points to.
    int stale = 0;
    EXPECT_FALSE(CloseHandle(&stale));
    EXPECT_FALSE(GetFileInformationByHandleEx(&stale, FileIdInfo, &id, sizeof id));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Undoing a rename puts back a name the file system held, whatever Windows would say of it;
// it still takes single names only and never replaces.
TEST_F(FolderHandleTest, RestoresNamesWindowsWouldRefuse)
{
    // Under UTF-8 the "caf\xC3" below ends inside a character, so that name, too, is one a normal
    // rename refuses.
    const tarnwick::ScopedCodePage page(tarnwick::CodePage::Utf8);
    for (const std::string former : {"a*b?c", "tab\there", "line\nend", "caf\xC3", "a:b|c", "a\\b"}) {
        SCOPED_TRACE(former);
        EXPECT_FALSE(MoveFileInFolderA(folder_, "old name.txt", former.c_str())) << "a new name Windows refuses";
        EXPECT_TRUE(RestoreFileNameInFolderA(folder_, "old name.txt", former.c_str()));
        EXPECT_EQ(tree_.ReadFile(former), "old content");
        // Goes back by the same call, so the odd name is also accepted as the old one and the next
        // name finds its source.
        EXPECT_TRUE(RestoreFileNameInFolderA(folder_, former.c_str(), "old name.txt"));
    }
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        DWORD error;
    };
    const Case cases[] = {
        {"name taken", "old name.txt", "taken.txt", ERROR_ALREADY_EXISTS},
        {"a path, not a name", "old name.txt", "sub/new.txt", ERROR_INVALID_NAME},
        {"parent", "old name.txt", "..", ERROR_INVALID_NAME},
        {"missing source", "gone.txt", "new.txt", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RestoreFileNameInFolderA(folder_, c.from, c.to));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
        EXPECT_EQ(tree_.ReadFile("taken.txt"), "other content");
    }
}

// Describes the entry itself: a link has its own identity, not that of its target. The name rules
// are those of the renames in a folder, so paths, ".." and an empty name are refused.
TEST_F(FolderHandleTest, TellsTheIdentityOfAnEntryByItsName)
{
    ASSERT_EQ(symlink("taken.txt", tree_.path("link").c_str()), 0);
    tree_.AddFolder("sub");
    tree_.AddFile("sub/inner.txt");
    for (const char* name : {"old name.txt", "link", "sub"}) {
        SCOPED_TRACE(name);
        FILE_ID_INFO id{};
        ASSERT_TRUE(GetFileIdInFolderA(folder_, name, &id));
        struct stat status {};
        ASSERT_EQ(lstat(tree_.path(name).c_str(), &status), 0) << "the link itself, not what it points to";
        ULONGLONG inode = 0;
        ULONGLONG birth = 0;
        std::memcpy(&inode, id.FileId.Identifier, sizeof inode);
        // The second eight bytes hold the birth time in nanoseconds. An inode number can be given
        // to a new file once the old one is deleted, and this half then differs.
        std::memcpy(&birth, id.FileId.Identifier + sizeof inode, sizeof birth);
        EXPECT_EQ(id.VolumeSerialNumber, ULONGLONG(status.st_dev));
        EXPECT_EQ(inode, ULONGLONG(status.st_ino));
        struct statx born {};
        ASSERT_EQ(statx(AT_FDCWD, tree_.path(name).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &born), 0);
        // The mask says whether the file system supplied a birth time; if not, the half must be 0.
        // A birth at 2 seconds and 5 nanoseconds gives 2 * 1000000000 + 5 = 2000000005.
        const ULONGLONG expected = (born.stx_mask & STATX_BTIME) != 0
                                       ? ULONGLONG(born.stx_btime.tv_sec) * 1000000000u + born.stx_btime.tv_nsec
                                       : 0;
        EXPECT_EQ(birth, expected) << "the birth time, where the file system keeps one, tells a reused inode apart";
    }
    struct Case {
        const char* name;
        DWORD error;
    };
    const Case cases[] = {
        {"gone.txt", ERROR_FILE_NOT_FOUND}, {"sub/inner.txt", ERROR_INVALID_NAME}, {"..", ERROR_INVALID_NAME},
        {"", ERROR_INVALID_NAME},
    };
    FILE_ID_INFO id{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(GetFileIdInFolderA(folder_, c.name, &id));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_FALSE(GetFileIdInFolderA(nullptr, "old name.txt", &id));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(MoveFileTest, CreatesOneFolderAtATime)
{
    EXPECT_TRUE(CreateDirectoryA(Path("new").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
    struct Case {
        const char* name;
        std::string path;
        DWORD error;
    };
    // Any entry at the name, file or folder, counts as taken. A missing parent gives
    // ERROR_PATH_NOT_FOUND here, where a move into a missing folder gives ERROR_FILE_NOT_FOUND.
    const Case cases[] = {
        {"a folder there", Path("new"), ERROR_ALREADY_EXISTS},
        {"a file there", Path("taken.txt"), ERROR_ALREADY_EXISTS},
        {"a folder above missing", Path("missing/new"), ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CreateDirectoryA(c.path.c_str(), nullptr));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The failed call must not have made the parent on its way.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    EXPECT_EQ(tree_.ReadFile("taken.txt"), "other content");
}

// Looks at the name's text alone, without a folder or a file. A leading dot, spaces and bytes
// above 0x7F are accepted; an empty name is not.
TEST(FileNames, WindowsRefusesReservedAndControlCharacters)
{
    for (const char* name : {"plain.txt", "with space", ".hidden", "caf\xC3\xA9"})
        EXPECT_TRUE(tarnwick::IsAcceptableFileName(name)) << name;
    for (const char* name : {"", "a<b", "a>b", "a:b", "a\"b", "a/b", "a\\b", "a|b", "a?b", "a*b", "a\x01"})
        EXPECT_FALSE(tarnwick::IsAcceptableFileName(name)) << name;
}
