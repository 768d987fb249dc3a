/*
 * Drives CRenameJournal against real files in temporary folders and checks both what it writes and
 * what it offers for undo. The usual path is to build entries, append them, and compare the newest
 * batch with them, often through a second object on the same path, so that the answer must come
 * from the file and not from the writer's memory. Marking that batch undone must then bring up the
 * one before it. Other tests go around the journal: they append raw bytes, rename the file, or put
 * links and folders in its place, then check the next call.
 */
#include "search/RenameJournal.h"

#include "platform/kernel/lasterror.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TempTree;

namespace {

// Fills the identifier with consecutive byte values from `fill`, so 0x10 gives 0x10, 0x11, 0x12
// and so on. As neighbouring bytes differ, one that is lost or moved on the way through the file
// shows up in the comparison.
FILE_ID_INFO MakeId(ULONGLONG volume, BYTE fill)
{
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = volume;
    for (std::size_t i = 0; i < sizeof id.FileId.Identifier; ++i)
        id.FileId.Identifier[i] = BYTE(fill + i);
    return id;
}

// The time and the folder's volume are fixed because MalformedLinesAreNotRead searches the written
// record for them, as 1718100900 and 0000000000000803. The two ids differ, so a mix-up of folder
// and file is noticed, and the file's volume has all 64 bits set to catch a value cut down or read
// as signed. Names pass through c_str(), so they must not contain NUL.
JOURNALENTRY MakeEntry(const CString& batch, const std::string& oldName, const std::string& newName,
                       const std::string& folder = "/home/someone/music/")
{
    return JOURNALENTRY{batch, 1718100900, folder.c_str(), MakeId(0x803, 0x10), MakeId(0xFFFFFFFFFFFFFFFFull, 0xF0),
                        oldName.c_str(), newName.c_str()};
}

// Takes the length from the string itself and not from the first NUL, so a stray NUL or a lost
// tail makes two values differ.
std::string Bytes(const CString& text)
{
    return std::string(text, std::size_t(text.GetLength()));
}

// Uses EXPECT for each field, so one run reports all the fields that differ. The ids are compared
// as raw memory, volume and identifier together.
void ExpectSameEntry(const JOURNALENTRY& actual, const JOURNALENTRY& expected)
{
    EXPECT_EQ(Bytes(actual.strBatch), Bytes(expected.strBatch));
    EXPECT_EQ(actual.nTime, expected.nTime);
    EXPECT_EQ(Bytes(actual.strFolder), Bytes(expected.strFolder));
    EXPECT_EQ(std::memcmp(&actual.folderId, &expected.folderId, sizeof actual.folderId), 0);
    EXPECT_EQ(std::memcmp(&actual.fileId, &expected.fileId, sizeof actual.fileId), 0);
    EXPECT_EQ(Bytes(actual.strOldName), Bytes(expected.strOldName));
    EXPECT_EQ(Bytes(actual.strNewName), Bytes(expected.strNewName));
}

// Order counts: entry i of the batch must match expected[i], the order of appending. An empty
// `expected` asks for a call that succeeds and finds nothing, which is different from a call that
// fails. A failed ASSERT here leaves this helper, not the test that called it.
void ExpectBatch(const CRenameJournal& journal, const std::vector<JOURNALENTRY>& expected)
{
    std::vector<JOURNALENTRY> batch;
    ASSERT_TRUE(journal.GetLastBatch(batch)) << GetLastError();
    // The sizes must agree before the loop, which indexes both vectors by the size of the first.
    ASSERT_EQ(batch.size(), expected.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameEntry(batch[i], expected[i]);
    }
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes past the journal object, as a crash or another program might, and creates the file if it
// is missing. The temporary stream closes at the end of the statement, so the bytes are in the
// file before the caller goes on.
void AppendBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

} // namespace

// Names hold any byte but NUL; each comes back exactly, and every record stays one line.
TEST(RenameJournal, HostileNamesComeBackByteForByte)
{
    TempTree tree;
    CRenameJournal journal((tree.path() + "/renames.journal").c_str());
    // One batch name serves all the cases, so a single read at the end must return every entry in
    // order.
    const CString batch = journal.NewBatch();
    struct Case {
        const char* what;
        std::string oldName, newName, folder;
    };
    // Tabs and line feeds would break a record into wrong fields or lines if written raw. The
    // percent sign needs escaping too: a bare %41 in a name would come back as the letter A. In
    // the long case an escaped tab takes three bytes, so 255 tabs become 765 and the record
    // outgrows any small fixed line buffer.
    const Case cases[] = {
        {"tab", "a\tb", "c\t", "/tmp/\ttabbed/"},
        {"line feed and carriage return", "line\nfeed", "carriage\rreturn", "/tmp/new\nline/"},
        {"a whole record inside a name", "R\tb\t1\t.\n", "U\tb\t1\t.", "/"},
        {"percent, and text that reads as an escape", "100%", "%41%2", "/tmp/%25/"},
        {"backslash", "a\\b", "\\", "/tmp/back\\slash/"},
        {"invalid UTF-8", "caf\xC3", "\xFF\xFE\x80", "/tmp/\xC3\x28/"},
        {"spaces and DEL", " lead and trail ", "del\x7F", "/tmp/with space/"},
        {"every other control byte", "\x01\x02\x1B\x1F", "\x7F\x20\x21", "/tmp/x/"},
        {"the end mark alone", ".", "..", "/tmp/./"},
        {"long", std::string(255, '\t'), std::string(255, '\xE9'), "/" + std::string(4000, '%') + "/"},
    };
    std::vector<JOURNALENTRY> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expected.push_back(MakeEntry(batch, c.oldName, c.newName, c.folder));
        ASSERT_TRUE(journal.Append(expected.back()));
    }
    ExpectBatch(journal, expected);
    const std::string bytes = ReadBytes(std::string(journal.GetPath()));
    // Ten cases give eleven line feeds: ten records and the line that begins the batch. A line
    // feed left raw in a name would raise the count.
    EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')), std::size(cases) + 1)
        << "one line a record, and the batch's beginning";
    // Blank and control bytes, DEL included, are escaped, so no name hides as blank space.
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char ch) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass as below 0x20
        // without this cast. Tab and line feed are let through because they separate fields and
        // records.
        const auto byte = static_cast<unsigned char>(ch);
        return (byte <= 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
    }));
}

// Batches come back newest first, one at a time as each is undone, and a new journal object on
// the same file, as after a restart, sees the same.
TEST(RenameJournal, UndoingStepsBackThroughTheBatches)
{
    TempTree tree;
    const CString path = (tree.path() + "/renames.journal").c_str();
    CRenameJournal journal(path);
    CRenameJournal other(path);
    ExpectBatch(journal, {}); // no journal yet

    // The names are all taken before anything is appended, two from one object and one from
    // another, so they must differ without any help from the file's contents.
    const CString first = journal.NewBatch();
    const CString second = journal.NewBatch();
    const CString third = other.NewBatch();
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(second == third);
    EXPECT_FALSE(first == third);
    const std::vector<JOURNALENTRY> firstEntries = {MakeEntry(first, "one", "1"), MakeEntry(first, "two", "2"),
                                                    MakeEntry(first, "three", "3")};
    const std::vector<JOURNALENTRY> secondEntries = {MakeEntry(second, "four", "4")};
    const std::vector<JOURNALENTRY> thirdEntries = {MakeEntry(third, "five", "5"), MakeEntry(third, "six", "6")};
    for (const auto& entry : firstEntries)
        ASSERT_TRUE(journal.Append(entry));
    for (const auto& entry : secondEntries)
        ASSERT_TRUE(journal.Append(entry));
    for (const auto& entry : thirdEntries)
        ASSERT_TRUE(other.Append(entry));

    const std::vector<JOURNALENTRY> none;
    // Holds a reference, so the vectors it names, `none` included, must outlive the steps.
    struct Step {
        const char* what;
        const std::vector<JOURNALENTRY>& last;
        CString undo;
    };
    // Each step checks the newest batch first and then undoes it, which sets up the next: third,
    // second, first, then nothing. The empty name in the last step means there is nothing left to
    // mark.
    const Step steps[] = {
        {"all made", thirdEntries, third},
        {"the newest undone", secondEntries, second},
        {"two undone", firstEntries, first},
        {"all undone", none, CString()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ExpectBatch(journal, step.last);
        ExpectBatch(CRenameJournal(path), step.last);
        if (!step.undo.IsEmpty()) {
            // The mark is written by a short-lived object, so in the next step `journal` must
            // learn of it from the file, as it did not write the mark itself.
            ASSERT_TRUE(CRenameJournal(path).MarkUndone(step.undo));
        }
    }
}

// A crash can leave any beginning of a record as the last line. It is never read as an entry,
// and the next record is read whole after it.
// A batch's renames are written as they are made, waited for on the disk only now and then: a
// program that ends before its last wait, as in a crash, has left every one of them readable.
TEST(RenameJournal, ManyRenamesInARowAreReadableBeforeTheyAreCommitted)
{
    TempTree tree;
    const CString path = (tree.path() + "/renames.journal").c_str();
    std::vector<JOURNALENTRY> entries;
    {
        // The object goes out of scope with no call to Commit, which stands for a program that
        // ends early. The 50 entries must still be there for a new object.
        CRenameJournal journal(path);
        const CString batch = journal.NewBatch();
        for (int i = 0; i < 50; ++i) {
            entries.push_back(MakeEntry(batch, "old " + std::to_string(i), "new " + std::to_string(i)));
            ASSERT_TRUE(journal.AppendMany(entries.back()));
        }
    }
    ExpectBatch(CRenameJournal(path), entries);
    // Commit also succeeds on an object that has appended nothing.
    EXPECT_TRUE(CRenameJournal(path).Commit());
}

// Cuts a genuine record at successive lengths and puts each piece after a good batch in a file of
// its own. The piece must not count as a batch, must not spoil the record appended after it, and
// must stay hidden once that later batch is undone.
TEST(RenameJournal, ATornLastLineIsIgnoredAndTheNextRecordReadWhole)
{
    TempTree tree;
    CRenameJournal sample((tree.path() + "/sample.journal").c_str());
    const JOURNALENTRY torn = MakeEntry("torn", "torn old", "torn new");
    ASSERT_TRUE(sample.Append(torn));
    // This is the whole sample file: the line that begins the batch, then the rename. Longer cuts
    // therefore hold a complete beginning with a torn rename after it, and such a batch without a
    // readable entry must not be offered either. The longest cut drops the last two bytes, the end
    // mark and its line feed.
    const std::string record = ReadBytes(std::string(sample.GetPath()));
    ASSERT_EQ(record.back(), '\n');

    const JOURNALENTRY kept = MakeEntry("kept", "kept old", "kept new");
    const JOURNALENTRY next = MakeEntry("next", "next old", "next new");
    // Every cut that loses at least the end mark.
    for (std::size_t length = 1; length + 1 < record.size(); ++length) {
        SCOPED_TRACE(record.substr(0, length));
        const std::string path = tree.path("cut" + std::to_string(length) + ".journal");
        CRenameJournal journal(path.c_str());
        ASSERT_TRUE(journal.Append(kept));
        AppendBytes(path, record.substr(0, length));
        ExpectBatch(journal, {kept});
        // The file now ends in the middle of a line. If this record were simply joined to that
        // piece, neither could be read.
        ASSERT_TRUE(journal.Append(next));
        ExpectBatch(journal, {next});
        ASSERT_TRUE(journal.MarkUndone("next"));
        ExpectBatch(journal, {kept});
    }
}

// Spoils one detail of a valid record at a time and appends the result after a good batch. The
// reader must skip the line and still offer the good batch, with nothing added to it.
TEST(RenameJournal, MalformedLinesAreNotRead)
{
    TempTree tree;
    const std::string path = tree.path("renames.journal");
    CRenameJournal journal(path.c_str());
    const JOURNALENTRY kept = MakeEntry("kept", "old", "new");
    ASSERT_TRUE(journal.Append(kept));
    const std::string written = ReadBytes(path);
    // Keeps the rename line alone. The search finds the line feed that ends the batch's beginning
    // line, and adding 1 steps over it to the R.
    const std::string good = written.substr(written.find("\nR\t") + 1);
    // Changes the first match only, in a fresh copy of the good line. The check names any text
    // that is not found, so a change of the record format cannot quietly turn a case into a test
    // of an unchanged line.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        const std::size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return line.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string line;
    };
    // The fields are matched with their tabs, so "\told\t" finds the old name as a whole field. In
    // the case without a separator a 0 replaces the colon, which keeps the length right and leaves
    // the separator as the one thing wrong.
    const Case cases[] = {
        {"no end mark", replaced("\t.\n", "\n")},
        {"another field in place of the end mark", replaced("\t.\n", "\tx\n")},
        {"a field too many", replaced("\told\t", "\told\textra\t")},
        {"a field missing", replaced("\told\t", "\t")},
        {"an unknown kind", replaced("R\t", "X\t")},
        {"a kind of two letters", replaced("R\t", "RR\t")},
        {"a time that is no number", replaced("\t1718100900\t", "\t17181009x0\t")},
        {"an empty time", replaced("\t1718100900\t", "\t\t")},
        {"a broken escape", replaced("\told\t", "\to%G1\t")},
        {"an escape broken in its second digit", replaced("\told\t", "\to%4G\t")},
        {"an escape cut short", replaced("\told\t", "\told%4\t")},
        {"an escaped NUL", replaced("\told\t", "\to%00ld\t")},
        {"an id too short", replaced("0000000000000803:", "803:")},
        {"an id that is no number", replaced("0000000000000803:", "000000000000080g:")},
        {"an id without its separator", replaced("0000000000000803:", "00000000000008030")},
        {"an undo without its end mark", "U\tkept\t1718100900\n"},
        {"an undo with a field too many", "U\tkept\t1718100900\textra\t.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string casePath = tree.path(std::string(c.what) + ".journal");
        AppendBytes(casePath, written);
        // A batch whose only record is the malformed line, after the good one.
        std::string line = c.line;
        // Renames the batch in a rename line to "lost", so a line wrongly accepted would appear as
        // a newer batch. An undo line keeps "kept", since the point is that it must not undo that
        // batch. The loop ends because "lost" does not contain the text searched for.
        for (std::size_t at; (at = line.find("kept")) != std::string::npos && c.line[0] != 'U';)
            line.replace(at, 4, "lost");
        AppendBytes(casePath, line);
        ExpectBatch(CRenameJournal(casePath.c_str()), {kept});
    }
}

TEST(RenameJournal, CreatesItsFolderOrSaysWhyNot)
{
    TempTree tree;
    CRenameJournal journal((tree.path() + "/state/tarnwick/renames.journal").c_str());
    ASSERT_TRUE(journal.Append(MakeEntry("batch", "old", "new")));
    ExpectBatch(journal, {MakeEntry("batch", "old", "new")});

    tree.AddFile("file");
    // A plain file stands where a folder is needed, so the folders below it cannot be made.
    CRenameJournal blocked((tree.path() + "/file/tarnwick/renames.journal").c_str());
    // Cleared first, so that a reason found afterwards was set by the failing call and is not left
    // over from an earlier one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(blocked.Append(MakeEntry("batch", "old", "new")));
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(blocked.MarkUndone("batch"));
}

TEST(RenameJournal, ItsPathFollowsTheStateFolderRule)
{
    // Three of the five cases fall back on HOME, so it is fixed for the whole test. An empty or
    // relative state folder counts as unset.
    const ScopedEnvironment home("HOME", "/home/someone");
    struct Case {
        const char* what;
        const char* state;
        const char* path;
    };
    const Case cases[] = {
        {"set", "/var/state", "/var/state/tarnwick/renames.journal"},
        {"set with a trailing separator", "/var/state/", "/var/state/tarnwick/renames.journal"},
        {"unset", nullptr, "/home/someone/.local/state/tarnwick/renames.journal"},
        {"empty", "", "/home/someone/.local/state/tarnwick/renames.journal"},
        {"relative", "var/state", "/home/someone/.local/state/tarnwick/renames.journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment state("XDG_STATE_HOME", c.state);
        EXPECT_EQ(Bytes(GetJournalPath()), c.path);
        EXPECT_EQ(Bytes(CRenameJournal().GetPath()), c.path);
    }
}

// The journal is the user's alone, as the state folder's rule asks: its folder 0700, the file
// 0600, also when an older version made them readable by all.
TEST(RenameJournal, KeepsItsFolderAndFileToItsOwner)
{
    // Uses lstat, so a link would show its own mode and not its target's. The mask drops the file
    // type: 0100600 becomes 0600.
    const auto mode = [](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    // With this mask an ordinary folder asked for as 0777 comes out 0755, and a file asked for as
    // 0666 comes out 0644. The tighter modes expected below must therefore come from the journal
    // itself.
    const mode_t umaskBefore = umask(022);
    TempTree tree;
    CRenameJournal made((tree.path() + "/state/tarnwick/renames.journal").c_str());
    ASSERT_TRUE(made.Append(MakeEntry("batch", "old", "new")));
    EXPECT_EQ(mode(tree.path("state")), 0700u) << "a state folder it makes";
    EXPECT_EQ(mode(tree.path("state/tarnwick")), 0700u);
    EXPECT_EQ(mode(tree.path("state/tarnwick/renames.journal")), 0600u);

    tree.AddFile("old/tarnwick/renames.journal");
    // chmod ignores the umask, so the folder and file start with exactly these open modes, and one
    // append must tighten both.
    ASSERT_EQ(chmod(tree.path("old/tarnwick").c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.path("old/tarnwick/renames.journal").c_str(), 0644), 0);
    ASSERT_TRUE(CRenameJournal((tree.path() + "/old/tarnwick/renames.journal").c_str()).Append(MakeEntry("b", "o", "n")));
    EXPECT_EQ(mode(tree.path("old/tarnwick")), 0700u);
    EXPECT_EQ(mode(tree.path("old/tarnwick/renames.journal")), 0600u);
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    umask(umaskBefore);
}

// A journal, or its folder, that is a symbolic link is neither written through nor read: what
// it points at is left alone, and each call says why it failed.
TEST(RenameJournal, FollowsNoLinkInItsOwnOrItsFoldersPlace)
{
    struct Case {
        const char* what;
        const char* link;
        const char* target;
    };
    const Case cases[] = {
        {"the journal a link", "state/renames.journal", "elsewhere/renames.journal"},
        {"its folder a link", "state", "elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.AddFile("elsewhere/renames.journal", "someone's file\n");
        // In the second case `state` itself is to be the link, and symlink fails if something
        // already has that name.
        if (std::string(c.link) != "state")
            tree.AddFolder("state");
        ASSERT_EQ(symlink(tree.path(c.target).c_str(), tree.path(c.link).c_str()), 0);
        CRenameJournal journal((tree.path() + "/state/renames.journal").c_str());
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(journal.Append(MakeEntry("batch", "old", "new")));
        EXPECT_EQ(GetLastError(), tarnwick::ERROR_PRIVATE_FILE_IS_LINK);
        EXPECT_FALSE(journal.MarkUndone("batch"));
        std::vector<JOURNALENTRY> batch;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(journal.GetLastBatch(batch));
        EXPECT_EQ(GetLastError(), tarnwick::ERROR_PRIVATE_FILE_IS_LINK);
        // The target's text is unchanged after an append, an undo mark and a read, so none of them
        // wrote through the link.
        EXPECT_EQ(tree.ReadFile("elsewhere/renames.journal"), "someone's file\n");
    }
}

// "Nothing to undo" is told apart from "the journal cannot be read".
TEST(RenameJournal, TellsNoBatchFromAJournalThatCannotBeRead)
{
    TempTree tree;
    struct Case {
        const char* what;
        std::string path;
        BOOL read;
    };
    tree.AddFolder("folder in its place/renames.journal");
    const Case cases[] = {
        {"no journal yet", tree.path("none/renames.journal"), TRUE},
        {"a folder in its place", tree.path("folder in its place/renames.journal"), FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a stale entry, so the test also shows that GetLastBatch empties the vector
        // on success and on failure alike. A caller cannot mistake old contents for a batch to
        // undo.
        std::vector<JOURNALENTRY> batch{MakeEntry("stale", "old", "new")};
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CRenameJournal(c.path.c_str()).GetLastBatch(batch), c.read);
        EXPECT_TRUE(batch.empty());
        if (!c.read) {
            EXPECT_NE(GetLastError(), ERROR_SUCCESS);
        }
    }
}

// One object keeps the file open across its appends, and opens it anew once another has set
// it aside or replaced it, so that no rename goes to a file undo no longer reads.
TEST(RenameJournal, WritesToTheFileItsPathNamesNow)
{
    TempTree tree;
    const std::string path = tree.path("renames.journal");
    CRenameJournal journal(path.c_str());
    ASSERT_TRUE(journal.AppendMany(MakeEntry("first", "old", "new")));
    // An open descriptor follows the file and not its name, so a write through the old one would
    // land in renames.journal.1. The next append has to notice that the path no longer names that
    // file.
    ASSERT_EQ(rename(path.c_str(), tree.path("renames.journal.1").c_str()), 0);
    ASSERT_TRUE(journal.AppendMany(MakeEntry("second", "old 2", "new 2")));
    ASSERT_TRUE(journal.Commit());
    EXPECT_EQ(ReadBytes(path).find("first"), std::string::npos);
    ExpectBatch(CRenameJournal(path.c_str()), {MakeEntry("second", "old 2", "new 2")});
}

// A journal past its size is set aside as renames.journal.1 at the next batch: undo reaches
// the set-aside batches once the current file has none left, and the one before is dropped.
TEST(RenameJournal, SetsItselfAsideOncePastItsSizeAndKeepsOneFileAside)
{
    TempTree tree;
    const std::string path = tree.path("renames.journal");
    CRenameJournal journal(path.c_str());
    // Appends one real entry, then copies its line until the copies alone reach the limit, so the
    // file is past it whatever the length of a record. The copies are valid entries of the same
    // batch, so the file stays readable.
    const auto fill = [&](const CString& batch) {
        ASSERT_TRUE(journal.Append(MakeEntry(batch, "filler", "f")));
        std::string record = ReadBytes(path);
        record = record.substr(record.rfind("\nR\t") + 1);
        std::string filler;
        while (filler.size() < std::size_t(g_nJournalSetAsideSize))
            filler += record;
        AppendBytes(path, filler);
    };
    fill("oldest");
    // This entry starts a new batch while the file is over the limit, so "oldest" moves aside
    // first and the current file begins again with "old".
    ASSERT_TRUE(journal.Append(MakeEntry("old", "old name", "o")));
    ASSERT_TRUE(journal.Append(MakeEntry("new", "new name", "n")));
    EXPECT_TRUE(tree.Exists("renames.journal.1"));
    EXPECT_LT(ReadBytes(path).size(), std::size_t(g_nJournalSetAsideSize));
    EXPECT_EQ(ReadBytes(path).find("oldest"), std::string::npos);

    std::vector<JOURNALENTRY> batch;
    for (const char* expected : {"new", "old", "oldest"}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(CRenameJournal(path.c_str()).GetLastBatch(batch));
        ASSERT_FALSE(batch.empty());
        // Checks the name of the first entry only, since "oldest" holds a great many copies of one
        // record.
        EXPECT_EQ(Bytes(batch.front().strBatch), expected);
        ASSERT_TRUE(journal.MarkUndone(expected));
    }
    ASSERT_TRUE(CRenameJournal(path.c_str()).GetLastBatch(batch));
    EXPECT_TRUE(batch.empty());

    fill("next");
    ASSERT_TRUE(journal.Append(MakeEntry("last", "last name", "l")));
    // Looks for R before the name to match rename records alone, as an undo mark also carries the
    // name of its batch.
    EXPECT_EQ(ReadBytes(tree.path("renames.journal.1")).find("R\toldest"), std::string::npos) << "one file aside, not two";
    ExpectBatch(CRenameJournal(path.c_str()), {MakeEntry("last", "last name", "l")});
}

// The newest batch is found from the end of the file, reading back only as far as it begins:
// a journal far larger than memory (here a hole of 64 GiB before its records) is no burden.
TEST(RenameJournal, FindsTheNewestBatchFromTheEnd)
{
    TempTree tree;
    const std::string path = tree.path("renames.journal");
    {
        const int file = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        // Extends the file to 68,719,476,736 bytes without writing them, so on a file system with
        // sparse files it takes up hardly any space. The LL matters: 64 << 30 does not fit a
        // 32-bit int.
        ASSERT_EQ(ftruncate(file, 64LL << 30), 0);
        ASSERT_EQ(write(file, "\n", 1), 1);
        close(file);
    }
    CRenameJournal journal(path.c_str());
    // Both entries share a batch name, so they must come back together and in the order they were
    // appended.
    const std::vector<JOURNALENTRY> entries = {MakeEntry("batch", "one", "1"), MakeEntry("batch", "two", "2")};
    for (const auto& entry : entries)
        ASSERT_TRUE(journal.AppendMany(entry));
    ExpectBatch(CRenameJournal(path.c_str()), entries);
}
