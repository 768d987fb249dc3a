#include "search/RenameRules.h"

#include "search/ListedKeys.h"
#include "search/RenameJournal.h"

#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <filesystem>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;
using tarnwick::test::TempTree;

TEST(RenameRules, RefusesWindowsCharactersByWholeCharacters)
{
    struct Case {
        const char* name;
        int refusedAt;
        CodePage page = CodePage::Utf8;
    };
    const Case cases[] = {
        {"short.txt", -1}, {"a<b", 1}, {"a>b", 1}, {"a:b", 1}, {"a\"b", 1},
        {"a/b", 1},        {"a\\b", 1}, {"a|b", 1}, {"a*b", 1}, {"a?b", 1},
        {"a\tb", 1},       {"\x01", 0},   {"ab\x1F", 2}, {"a\x7F", -1},
        {"", -1},          {"\x83\x5C.txt", -1, CodePage::ShiftJis}, {"\x83\x5C\\", 2, CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        EXPECT_EQ(FindRefusedChar(c.name), c.refusedAt) << c.name;
    }
}

// The message names the character found, as a person may not see which one it was (a tab, or
// a "?" in a long name).
TEST(RenameRules, ANameFaultSaysWhyAndWhere)
{
    const std::string refused = "Filenames cannot contain: < > : \" / \\ | ? * or control characters.\n\n";
    const std::string notRenamed = "  Please remove it.  The file has not been renamed.";
    struct Case {
        const char* name;
        std::string message;
        int caret;
    };
    const Case cases[] = {
        {"Cafe star*quest?.txt", refused + "This name holds the character *." + notRenamed, 9},
        {"what?.txt", refused + "This name holds the character ?." + notRenamed, 4},
        {"a:b", refused + "This name holds the character :." + notRenamed, 1},
        {"a\"b", refused + "This name holds the character \"." + notRenamed, 1},
        {"tab\there", refused + "This name holds a control character (0x09)." + notRenamed, 3},
        {"\x1B.txt", refused + "This name holds a control character (0x1B)." + notRenamed, 0},
        {"name.", "Filenames cannot end in a dot or a space.\n\nPlease remove it.  The file has not been renamed.", 4},
        {"COM1.txt", std::string(g_szDeviceMessage), 8},
        {"plain name.txt", "", 14},
    };
    ScopedCodePage page(CodePage::Utf8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int caret = -2;
        const CString fault = FindNameFault(c.name, caret);
        EXPECT_STREQ(fault, c.message.c_str());
        EXPECT_EQ(caret, c.caret);
    }
}

TEST(RenameRules, NamesWindowsWouldChangeOrTakeForADevice)
{
    struct Case {
        const char* name;
        BOOL trailing;
        BOOL device;
        CodePage page = CodePage::Utf8;
    };
    // A device name is judged by what comes before the first dot, spaces at its end ignored, so
    // aux .txt and Nul.tar.gz both count. COM and LPT need exactly one digit from 1 to 9. In
    // Shift-JIS a space cannot be a trail byte, so 81 before a space is a lone lead byte and the
    // space still ends the name.
    const Case cases[] = {
        {"plain.txt", FALSE, FALSE},
        {"ends in a dot.", TRUE, FALSE},
        {"ends in a space ", TRUE, FALSE},
        {".hidden", FALSE, FALSE},
        {"CON", FALSE, TRUE},
        {"con.txt", FALSE, TRUE},
        {"Nul.tar.gz", FALSE, TRUE},
        {"aux .txt", FALSE, TRUE},
        {"COM1", FALSE, TRUE},
        {"lpt9.log", FALSE, TRUE},
        {"COM0", FALSE, FALSE},
        {"LPT10", FALSE, FALSE},
        {"CONSOLE.txt", FALSE, FALSE},
        {"xCON", FALSE, FALSE},
        {"", FALSE, FALSE},
        {"\x83\x5C", FALSE, FALSE, CodePage::ShiftJis},
        {"\x81 ", TRUE, FALSE, CodePage::ShiftJis},
        {"\x82\x2E", TRUE, FALSE, CodePage::ShiftJis}, // a lone lead byte, then a real dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        EXPECT_EQ(EndsInDotOrSpace(c.name), c.trailing);
        EXPECT_EQ(IsDeviceName(c.name), c.device);
    }
}

// Every reserved device name, in any letter case, alone or before an extension, is refused; with
// anything else in its stem it is a name like any other.
TEST(RenameRules, EveryDeviceNameInAnyCaseWithOrWithoutAnExtension)
{
    std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL"};
    // With the four names above this makes 22 devices.
    for (char digit = '1'; digit <= '9'; ++digit) {
        devices.push_back(std::string("COM") + digit);
        devices.push_back(std::string("LPT") + digit);
    }
    // Alternates the letter case: true turns CON into cOn, false into CoN. Digits come through
    // tolower unchanged.
    const auto spelled = [](const std::string& name, bool lowerFirst) {
        std::string spelling = name;
        for (std::size_t i = 0; i < spelling.size(); ++i)
            if ((i % 2 == 0) == lowerFirst)
                spelling[i] = char(std::tolower(static_cast<unsigned char>(spelling[i])));
        return spelling;
    };
    for (const std::string& device : devices) {
        std::string lower = device;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& spelling : {device, lower, spelled(device, true), spelled(device, false)}) {
            // The last one puts a space before the dot, which must not hide the device name.
            for (const char* extension : {"", ".txt", ".tar.gz", " .log"}) {
                const std::string name = spelling + extension;
                EXPECT_TRUE(IsDeviceName(name.c_str())) << name;
            }
            // One more character at either end gives an ordinary name: COM1 becomes xCOM1, COM1x
            // or COM10.
            for (const std::string& other : {"x" + spelling, spelling + "x", spelling + "0", "_" + spelling + ".txt"})
                EXPECT_FALSE(IsDeviceName(other.c_str())) << other;
        }
    }
    for (const char* numbered : {"COM0", "LPT0", "com0.txt", "COM10", "LPT1a"})
        EXPECT_FALSE(IsDeviceName(numbered)) << numbered;
}

namespace {

// The identity a walk would record for the folder at `path`.
FILE_ID_INFO FolderId(const std::string& path)
{
    FILE_ID_INFO id{};
    // CreateFile opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The identity is then read
    // from the handle, so it belongs to whatever was opened.
    const HANDLE folder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id));
    CloseHandle(folder);
    return id;
}

// Takes the identity at the moment of the call, so it matches the folder now at that path. A test
// in which the folder changes in between must take the identity earlier and call the global
// function itself. The leading :: is what reaches that function past this one of the same name.
BOOL RenameInFolder(const CString& folder, const CString& oldName, const CString& newName)
{
    return ::RenameInFolder(folder, FolderId(std::string(folder)), oldName, newName);
}

} // namespace

TEST(RenameRules, RenamesWithinTheFolderAndNeverOverwrites)
{
    TempTree tree;
    tree.AddFile("a very long name.txt", "mine");
    tree.AddFile("taken.txt", "theirs");
    const CString folder = (tree.path() + "/").c_str();

    // Both files are read after the refusal, since their contents tell which one holds which name.
    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "taken.txt"));
    EXPECT_EQ(tree.ReadFile("a very long name.txt"), "mine");
    EXPECT_EQ(tree.ReadFile("taken.txt"), "theirs");
    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "")) << "the folder itself is not a name";
    // A name does not clash with itself, so this succeeds. It has to come before the next rename,
    // which takes the old name away.
    EXPECT_TRUE(RenameInFolder(folder, "a very long name.txt", "a very long name.txt"));
    EXPECT_TRUE(RenameInFolder(folder, "a very long name.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("short.txt"), "mine");
    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "again.txt")) << "the old name is gone";
}

TEST(RenameRules, ActsOnlyInTheFolderItWasGiven)
{
    TempTree tree;
    tree.AddFile("listed/a very long name.txt", "listed");
    tree.AddFile("other/a very long name.txt", "other");
    // Taken before the move: the identity stays with the folder, while the path will lead
    // elsewhere.
    const FILE_ID_INFO listed = FolderId(tree.path("listed"));
    const CString folder = (tree.path("listed") + "/").c_str();

    // The listed folder moves away and a link to another folder takes its name.
    std::filesystem::rename(tree.path("listed"), tree.path("moved"));
    ASSERT_EQ(symlink(tree.path("other").c_str(), tree.path("listed").c_str()), 0);
    // The path now leads to other, which holds a file of the same old name, so the identity is
    // what tells the two folders apart.
    EXPECT_FALSE(::RenameInFolder(folder, listed, "a very long name.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("other/a very long name.txt"), "other");
    EXPECT_FALSE(tree.Exists("other/short.txt"));
    EXPECT_EQ(tree.ReadFile("moved/a very long name.txt"), "listed");

    // Back where it was, the folder is the one listed again, and a name holding '\\' is one name.
    ASSERT_EQ(unlink(tree.path("listed").c_str()), 0);
    // Moving the folder did not change its identity, so the value taken at the start matches
    // again.
    std::filesystem::rename(tree.path("moved"), tree.path("listed"));
    std::filesystem::rename(tree.path("listed/a very long name.txt"), tree.path("listed/back\\slash.txt"));
    EXPECT_TRUE(::RenameInFolder(folder, listed, "back\\slash.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("listed/short.txt"), "listed");
    std::filesystem::rename(tree.path("listed/short.txt"), tree.path("listed/a:b*c?d\"e<f>g|h.txt"));
    EXPECT_TRUE(::RenameInFolder(folder, listed, "a:b*c?d\"e<f>g|h.txt", "plain.txt"))
        << "an old name may hold what a new one may not";
    EXPECT_EQ(tree.ReadFile("listed/plain.txt"), "listed");
}

TEST(RenameRules, TheNewPathIsBoundedLikeEveryPath)
{
    TempTree tree;
    // A folder that leaves room for a name of exactly ten bytes in the longest path.
    const std::string relative = tree.AddFolderOfLength(std::size_t(MAX_PATH - 1 - 1 - 10));
    // A path has at most MAX_PATH - 1 bytes, here 4095. The folder has 4084, the separator 1, so a
    // name of ten bytes just fits and one of eleven makes 4096.
    tree.AddFile(relative + "/long name", "deep");
    const CString folder = (tree.path(relative) + "/").c_str();

    EXPECT_FALSE(RenameInFolder(folder, "long name", "eleven byte"));
    EXPECT_TRUE(RenameInFolder(folder, "long name", "ten bytes!"));
    EXPECT_EQ(tree.ReadFile(relative + "/ten bytes!"), "deep");
    EXPECT_FALSE(RenameInFolder((tree.path() + "/").c_str(), "x", std::string(256, 'x').c_str()))
        << "a name is at most 255 bytes";
}

TEST(RenameRules, WhyARenameFailedComesFromTheRealError)
{
    TempTree tree;
    tree.AddFile("locked/a very long name.txt", "locked");
    tree.AddFile("locked/taken.txt");
    const CString folder = (tree.path("locked") + "/").c_str();
    const FILE_ID_INFO id = FolderId(tree.path("locked"));
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    // Mode 0555 lets anyone list and enter the folder but not write to it, and a rename needs
    // write permission there. The top folder stays open so that the ordinary user gets this far.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0555), 0);

    struct Case {
        const char* oldName;
        const char* newName;
        const char* reason;
    };
    // The folder refuses writes in all three cases, so a missing file or a taken name has to be
    // reported ahead of the missing permission.
    const Case cases[] = {
        {"a very long name.txt", "short.txt", "You have no permission to rename it."},
        {"gone.txt", "short.txt", "The file is no longer there."},
        {"a very long name.txt", "taken.txt", "A file of that name already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        // Without root's power, as a person runs the program.
        const int status = tarnwick::test::RunUnprivileged([&] {
            // A status of 1 means that the rename went through, 2 that it failed for another
            // reason. The error is read inside the lambda, where the call that set it was made.
            if (::RenameInFolder(folder, id, c.oldName, c.newName))
                return 1;
            return GetRenameFailureReason(GetLastError()) == c.reason ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(tree.ReadFile("locked/a very long name.txt"), "locked");
    EXPECT_EQ(GetRenameFailureReason(ERROR_GEN_FAILURE), "") << "nothing better to say than that it failed";
    EXPECT_EQ(GetRenameFailureReason(ERROR_NOT_SUPPORTED), "The file system does not rename files.")
        << "a file system that renames nothing is named as the cause";
}

namespace {

// Every entry under the tree with its content, a link's target, or a mark for a folder, to see
// that nothing changed.
std::map<std::string, std::string> Snapshot(const TempTree& tree)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
        const std::string relative = std::filesystem::relative(entry.path(), tree.root()).string();
        // Links are asked for first, because is_directory follows a link and would take one that
        // leads to a folder for the folder itself.
        if (entry.is_symlink())
            entries[relative] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[relative] = "folder";
        else
            entries[relative] = tree.ReadFile(relative);
    }
    return entries;
}

// The device, the inode and, where the file system keeps it, the birth time in nanoseconds.
FILE_ID_INFO EntryId(const std::string& path)
{
    struct statx status {};
    EXPECT_EQ(statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status), 0) << path;
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = ULONGLONG(makedev(status.stx_dev_major, status.stx_dev_minor));
    const ULONGLONG inode = ULONGLONG(status.stx_ino);
    std::memcpy(id.FileId.Identifier, &inode, sizeof inode);
    if ((status.stx_mask & STATX_BTIME) != 0) {
        const ULONGLONG birth = ULONGLONG(status.stx_btime.tv_sec) * 1000000000u + status.stx_btime.tv_nsec;
        std::memcpy(id.FileId.Identifier + sizeof inode, &birth, sizeof birth);
    }
    return id;
}

bool HasBirthTime(const FILE_ID_INFO& id)
{
    static const BYTE s_none[8] = {};
    return std::memcmp(id.FileId.Identifier + 8, s_none, sizeof s_none) != 0;
}

} // namespace

TEST(RenameRules, TellsTheIdentityOfTheFileItRenamed)
{
    TempTree tree;
    tree.AddFile("target.txt", "target");
    tree.AddFile("a very long name.txt", "file");
    // The target has an inode of its own, so following the link while taking the identity would
    // give a different answer from EntryId.
    ASSERT_EQ(symlink("target.txt", tree.path("a very long link").c_str()), 0);
    const CString folder = (tree.path() + "/").c_str();
    for (const char* name : {"a very long name.txt", "a very long link"}) {
        SCOPED_TRACE(name);
        FILE_ID_INFO fileId{};
        ASSERT_TRUE(::RenameInFolder(folder, FolderId(tree.path()), name, "short", &fileId));
        const FILE_ID_INFO expected = EntryId(tree.path("short"));
        EXPECT_EQ(std::memcmp(&fileId, &expected, sizeof fileId), 0);
        // Gives the old name back, which also frees short for the next turn.
        std::filesystem::rename(tree.path("short"), tree.path(name));
    }
}

// A rename is undone only while the very file renamed still has the new name in the very folder
// it was renamed in, and the old name is free; otherwise nothing changes and the reason reads
// as the answer to the undo.
TEST(RenameRules, RenamesBackOnlyTheSameFileInTheSameFolder)
{
    struct Case {
        const char* what;
        std::string oldName;
        // What happens to the tree between the rename and its undo.
        std::function<void(const TempTree&)> meanwhile;
        DWORD error; // ERROR_SUCCESS when the name comes back
        const char* reason;
    };
    // Moving instead of deleting keeps the old folder's inode in use, so a folder made in its
    // place cannot get the same number.
    const auto moveFolderAway = [](const TempTree& tree) {
        std::filesystem::rename(tree.path("folder"), tree.path("moved"));
    };
    // A changed folder gives ERROR_PATH_NOT_FOUND and a missing file ERROR_FILE_NOT_FOUND. Both
    // read the same to a person, so the table holds the error code as well as the text.
    const Case cases[] = {
        {"intact", "a very long name.txt", [](const TempTree&) {}, ERROR_SUCCESS, ""},
        {"an old name Windows would refuse", "tab\tand*star?", [](const TempTree&) {}, ERROR_SUCCESS, ""},
        {"the file renamed since", "a very long name.txt",
         [](const TempTree& tree) { std::filesystem::rename(tree.path("folder/new.txt"), tree.path("folder/newer.txt")); },
         ERROR_FILE_NOT_FOUND, "The file is no longer there."},
        {"another file put in its place", "a very long name.txt",
         [](const TempTree& tree) {
             // Made while new.txt still exists, so the two files have different inodes; the rename
             // then replaces new.txt and leaves the name on the wrong file.
             tree.AddFile("folder/other.txt", "other");
             std::filesystem::rename(tree.path("folder/other.txt"), tree.path("folder/new.txt"));
         },
         ERROR_FILE_INVALID, "Another file has that name now."},
        {"the old name taken", "a very long name.txt",
         [](const TempTree& tree) { tree.AddFile("folder/a very long name.txt", "newcomer"); }, ERROR_ALREADY_EXISTS,
         "A file of that name already exists."},
        {"the folder moved and another made in its place", "a very long name.txt",
         [&](const TempTree& tree) {
             moveFolderAway(tree);
             tree.AddFile("folder/new.txt", "impostor");
         },
         ERROR_PATH_NOT_FOUND, "The file is no longer there."},
        {"the folder moved away", "a very long name.txt", moveFolderAway, ERROR_PATH_NOT_FOUND,
         "The file is no longer there."},
        {"a file in the folder's place", "a very long name.txt",
         [&](const TempTree& tree) {
             moveFolderAway(tree);
             // The recorded folder ends in a separator, and a plain file at that path is no folder
             // to look in.
             tree.AddFile("folder", "a file");
         },
         ERROR_PATH_NOT_FOUND, "The file is no longer there."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.AddFile("folder/" + c.oldName, "renamed");
        // The file identity starts empty and is filled in by the rename below. Without it the undo
        // could not tell the renamed file from another of the same name.
        JOURNALENTRY entry{"batch", 0, (tree.path("folder") + "/").c_str(), FolderId(tree.path("folder")), {},
                           c.oldName.c_str(), "new.txt"};
        ASSERT_TRUE(::RenameInFolder(entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId));
        c.meanwhile(tree);
        // Taken after the change in between, so a difference found later can come only from the
        // undo.
        const auto before = Snapshot(tree);

        const BOOL bRenamed = RenameBackInFolder(entry);
        if (c.error == ERROR_SUCCESS) {
            EXPECT_TRUE(bRenamed);
            EXPECT_EQ(tree.ReadFile("folder/" + c.oldName), "renamed");
            EXPECT_FALSE(tree.Exists("folder/new.txt"));
        } else {
            EXPECT_FALSE(bRenamed);
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(GetRenameFailureReason(GetLastError()), c.reason);
            EXPECT_EQ(Snapshot(tree), before);
        }
    }
}

// A file system hands a freed inode to the next new file at once: a file made in the place of
// the renamed one is not taken for it, while a journal entry written before identities held the
// birth time is undone by the inode as before.
TEST(RenameRules, AFileGivenTheFreedInodeIsNotTakenForTheRenamedOne)
{
    struct Case {
        const char* what;
        std::function<void(FILE_ID_INFO&)> recorded;
        DWORD error;
    };
    const Case cases[] = {
        {"the same file", [](FILE_ID_INFO&) {}, ERROR_SUCCESS},
        {"another birth time on the same inode", [](FILE_ID_INFO& id) { id.FileId.Identifier[15] ^= 0x40; },
         ERROR_FILE_INVALID},
        {"an entry from before birth times were kept", [](FILE_ID_INFO& id) { std::memset(id.FileId.Identifier + 8, 0, 8); },
         ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.AddFile("folder/a very long name.txt", "renamed");
        JOURNALENTRY entry{"batch", 0, (tree.path("folder") + "/").c_str(), FolderId(tree.path("folder")), {},
                           "a very long name.txt", "short.txt"};
        ASSERT_TRUE(::RenameInFolder(entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId));
        c.recorded(entry.fileId);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(RenameBackInFolder(entry), c.error == ERROR_SUCCESS);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(tree.Exists("folder/short.txt"), c.error != ERROR_SUCCESS);
    }

    // The case itself, where the file system reuses the inode at once as ext4 does.
    TempTree tree;
    tree.AddFile("folder/a very long name.txt", "renamed");
    JOURNALENTRY entry{"batch", 0, (tree.path("folder") + "/").c_str(), FolderId(tree.path("folder")), {},
                       "a very long name.txt", "short.txt"};
    ASSERT_TRUE(::RenameInFolder(entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId));
    ASSERT_EQ(unlink(tree.path("folder/short.txt").c_str()), 0);
    tree.AddFile("folder/short.txt", "another file");
    const FILE_ID_INFO now = EntryId(tree.path("folder/short.txt"));
    if (std::memcmp(now.FileId.Identifier, entry.fileId.FileId.Identifier, 8) != 0)
        GTEST_SKIP() << "this file system gave the new file another inode";
    if (!HasBirthTime(now))
        GTEST_SKIP() << "this file system keeps no birth time";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(RenameBackInFolder(entry));
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(tree.ReadFile("folder/short.txt"), "another file");
    EXPECT_FALSE(tree.Exists("folder/a very long name.txt"));
}

// An entry is undone only where its own folder text leads: absolute, with no "." or ".." in
// it, and single names, so that a record made by hand cannot reach another folder. The folder
// here has the right identity, reached through "..".
TEST(RenameRules, RenamesBackOnlyThroughAPlainFolderAndPlainNames)
{
    struct Case {
        const char* what;
        std::string folder, oldName, newName;
    };
    TempTree tree;
    tree.AddFile("folder/new.txt", "renamed");
    tree.AddFolder("other");
    const std::string root = tree.path();
    const Case cases[] = {
        {"a folder through ..", root + "/other/../folder/", "old.txt", "new.txt"},
        {"a folder through .", root + "/./folder/", "old.txt", "new.txt"},
        {"a folder ending in ..", root + "/folder/sub/../", "old.txt", "new.txt"},
        {"a relative folder", "folder/", "old.txt", "new.txt"},
        {"a folder without its separator", root + "/folder", "old.txt", "new.txt"},
        {"an old name with a separator", root + "/folder/", "../old.txt", "new.txt"},
        {"an old name that is ..", root + "/folder/", "..", "new.txt"},
        {"an old name that is .", root + "/folder/", ".", "new.txt"},
        {"an empty old name", root + "/folder/", "", "new.txt"},
        {"a new name that is ..", root + "/folder/", "old.txt", ".."},
    };
    std::filesystem::create_directories(tree.path("folder/sub"));
    const auto before = Snapshot(tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JOURNALENTRY entry{"batch", 0, c.folder.c_str(), FolderId(tree.path("folder")), EntryId(tree.path("folder/new.txt")),
                                 c.oldName.c_str(), c.newName.c_str()};
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(RenameBackInFolder(entry));
        EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME);
        EXPECT_EQ(Snapshot(tree), before);
    }
    EXPECT_EQ(GetRenameFailureReason(ERROR_BAD_PATHNAME), "Its record in the list of renames made names no plain folder and file.");
}

// The old name comes back only while the path it makes stays within the path bound, as every
// path of the program does, though the rename is done by name within the opened folder.
TEST(RenameRules, RenamesBackOnlyWithinThePathBound)
{
    TempTree tree;
    std::string relative = "folder";
    while (tree.path(relative).size() + 2 * 200 < MAX_PATH)
        relative += "/" + std::string(200, 'd');
    std::filesystem::create_directories(tree.path(relative));
    const std::string folder = tree.path(relative) + "/";
    const std::string oldName(250, 'o');
    ASSERT_GT(folder.size() + oldName.size(), std::size_t(MAX_PATH - 1));
    ASSERT_LT(folder.size() + 5, std::size_t(MAX_PATH - 1));
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);
    const int file = openat(descriptor, oldName.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    close(file);
    JOURNALENTRY entry{"batch", 0, folder.c_str(), FolderId(tree.path(relative)), {}, oldName.c_str(), "n.txt"};
    // Renamed below the bound by a program that allowed the long path before.
    ASSERT_EQ(renameat(descriptor, oldName.c_str(), descriptor, "n.txt"), 0);
    entry.fileId = EntryId(folder + "n.txt");
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(RenameBackInFolder(entry));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(faccessat(descriptor, "n.txt", F_OK, AT_SYMLINK_NOFOLLOW), 0);
    close(descriptor);
}

// An overlay mount copies a file of its lower layer up to rename it: the inode it shows stays,
// the birth time is the copy's. The identity undo compares is the one after the rename, so the
// rename is undone there too. The mount is made in a mount namespace of a child of its own.
TEST(RenameRules, RenamesBackAFileAnOverlayCopiedUpToRenameIt)
{
    TempTree tree;
    tree.AddFile("lower/a very long name.txt", "lower");
    for (const char* folder : {"upper", "work", "merged"})
        tree.AddFolder(folder);
    const std::string options = "lowerdir=" + tree.path("lower") + ",upperdir=" + tree.path("upper") + ",workdir=" + tree.path("work");
    const std::string merged = tree.path("merged");
    enum Outcome { kUndone = 0, kNoOverlay = 10, kNotRenamed, kNotUndone };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
            _exit(kNoOverlay);
        JOURNALENTRY entry{"batch", 0, (merged + "/").c_str(), FolderId(merged), {}, "a very long name.txt", "short.txt"};
        if (!::RenameInFolder(entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId))
            _exit(kNotRenamed);
        _exit(RenameBackInFolder(entry) && access((merged + "/a very long name.txt").c_str(), F_OK) == 0 ? kUndone : kNotUndone);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoOverlay)
        GTEST_SKIP() << "no overlay mount can be made here";
    EXPECT_EQ(WEXITSTATUS(status), kUndone);
}

// The folder in hand serves the renames that follow in it, but never once its text may name
// another folder: a rename in it of a name its text passes through (here a link back to itself),
// or a folder replaced, leaves the rows of that text to open it anew, and be refused.
TEST(RenameRules, TheFolderInHandIsNotUsedOnceItsTextMayNameAnotherFolder)
{
    TempTree tree;
    for (const char* name : {"a:1", "b:2", "c:3", "d:4"})
        tree.AddFile(std::string("folder/") + name, name);
    ASSERT_EQ(symlink(".", tree.path("folder/self").c_str()), 0);
    const FILE_ID_INFO folderId = FolderId(tree.path("folder"));
    const CString throughLink = (tree.path("folder") + "/self/").c_str();

    CFolderInHand folder;
    EXPECT_TRUE(::RenameInFolder(folder, throughLink, folderId, "a:1", "a_1"));
    // The link itself renamed, by the same text: that text no longer names the folder.
    EXPECT_TRUE(::RenameInFolder(folder, throughLink, folderId, "self", "other"));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(::RenameInFolder(folder, throughLink, folderId, "b:2", "b_2"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(tree.Exists("folder/b:2"));

    // Renames back are held to the same.
    JOURNALENTRY entry{"batch", 0, (tree.path("folder") + "/").c_str(), folderId, {}, "c:3", "c_3"};
    ASSERT_TRUE(::RenameInFolder(folder, entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId));
    EXPECT_TRUE(CanRenameBackInFolder(folder, entry));
    // A folder replaced since it was listed is refused when opened, and so row after row.
    std::filesystem::rename(tree.path("folder"), tree.path("moved"));
    tree.AddFile("folder/c_3", "impostor");
    tree.AddFile("folder/d:4", "impostor");
    CFolderInHand next;
    for (int nTry = 0; nTry < 2; ++nTry) {
        SCOPED_TRACE(nTry);
        EXPECT_FALSE(RenameBackInFolder(next, entry));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(::RenameInFolder(next, entry.strFolder, folderId, "d:4", "d_4"));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    }
    EXPECT_EQ(tree.ReadFile("folder/c_3"), "impostor");
    EXPECT_EQ(tree.ReadFile("folder/d:4"), "impostor");
    EXPECT_EQ(tree.ReadFile("moved/c_3"), "c:3");
    EXPECT_EQ(tree.ReadFile("moved/d:4"), "d:4");
}

// A batch's undo is checked with its folder's listing: the old name is looked up only where the
// listing holds a name like it, and the answer is the lookup's in every case.
TEST(RenameRules, ARenameBackCheckedWithTheListingAnswersAsTheLookupDoes)
{
    struct Case {
        const char* what;
        const char* oldName;
        const char* newName;
        const char* takenSince; // a file given a name after the rename, or nullptr
        BOOL bCan;
    };
    const Case cases[] = {
        {"the old name free", "a:1", "a_1", nullptr, TRUE},
        {"another file has the old name", "b:2", "b_2", "b:2", FALSE},
        {"another file has the old name in another case", "c:3", "c_3", "C:3", TRUE},
        {"a change of case alone", "Dee.txt", "dee.txt", nullptr, TRUE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TempTree tree;
        tree.AddFile(std::string("folder/") + test.oldName, "renamed");
        tree.AddFile("folder/other", "other");
        JOURNALENTRY entry{"batch", 0, (tree.path("folder") + "/").c_str(), FolderId(tree.path("folder")), {}, test.oldName, test.newName};
        CFolderInHand folder;
        ASSERT_TRUE(::RenameInFolder(folder, entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId));
        if (test.takenSince != nullptr)
            tree.AddFile(std::string("folder/") + test.takenSince, "taken");
        const CListedKeys listed(entry.strFolder);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CanRenameBackInFolder(folder, entry, listed), test.bCan);
        const DWORD dwListed = GetLastError();
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CanRenameBackInFolder(folder, entry), test.bCan);
        if (!test.bCan) {
            EXPECT_EQ(dwListed, DWORD(ERROR_ALREADY_EXISTS));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        }
    }
}

// A listing rules out a name only where it holds nothing with its key; a folder that cannot be
// read rules out nothing.
TEST(RenameRules, TheListedKeysRuleOutOnlyNamesNothingListedIsLike)
{
    TempTree tree;
    tree.AddFile("folder/Report.txt", "");
    const CListedKeys listed((tree.path("folder") + "/").c_str());
    EXPECT_TRUE(listed.MayHold("Report.txt"));
    EXPECT_TRUE(listed.MayHold("REPORT.TXT"));
    EXPECT_FALSE(listed.MayHold("Report.txt.bak"));
    const CListedKeys gone((tree.path("gone") + "/").c_str());
    EXPECT_TRUE(gone.MayHold("anything"));
}
