/*
 * Checks that the rename journal gives back exactly the entries written to it, whatever bytes
 * their names hold and however its last lines were cut or damaged. Entries come from MakeEntry, go
 * in through Append or AppendMany under a batch name, and are compared in order by ExpectBatch
 * with what GetLastBatch reads. Several journal objects often share one path, so what one of them
 * did has to reach the others through the file. Damage is done by adding raw bytes with
 * AppendBytes, past the journal's own writing.
 */
#include "search/RenameJournal.h"

#include "platform/kernel/lasterror.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TempTree;

namespace {

// Fills the identifier with a rising run, so that a lost, swapped or repeated byte shows: fill
// 0x10 gives 0x10 to 0x1F.
FILE_ID_INFO MakeId(ULONGLONG volume, BYTE fill)
{
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = volume;
    for (std::size_t i = 0; i < sizeof id.FileId.Identifier; ++i)
        id.FileId.Identifier[i] = BYTE(fill + i);
    return id;
}

// Fixes the time and both identities. Volume 0x803 needs leading zeros at full width and the other
// volume is all ones, which covers both ends. The malformed-line test searches the written record
// for this time and for 0000000000000803, so changing them here breaks its replacements.
JOURNALENTRY MakeEntry(const CString& batch, const std::string& oldName, const std::string& newName,
                       const std::string& folder = "/home/someone/music/")
{
    return JOURNALENTRY{batch, 1718100900, folder.c_str(), MakeId(0x803, 0x10), MakeId(0xFFFFFFFFFFFFFFFFull, 0xF0),
                        oldName.c_str(), newName.c_str()};
}

std::string Bytes(const CString& text)
{
    // The length is passed along, so the copy holds as many bytes as the CString counts and does
    // not end at a first NUL.
    return std::string(text, std::size_t(text.GetLength()));
}

void ExpectSameEntry(const JOURNALENTRY& actual, const JOURNALENTRY& expected)
{
    EXPECT_EQ(Bytes(actual.strBatch), Bytes(expected.strBatch));
    EXPECT_EQ(actual.nTime, expected.nTime);
    EXPECT_EQ(Bytes(actual.strFolder), Bytes(expected.strFolder));
    // FILE_ID_INFO has no operator==. Eight bytes of volume and sixteen of identifier leave no
    // padding, so memcmp sees values only.
    EXPECT_EQ(std::memcmp(&actual.folderId, &expected.folderId, sizeof actual.folderId), 0);
    EXPECT_EQ(std::memcmp(&actual.fileId, &expected.fileId, sizeof actual.fileId), 0);
    EXPECT_EQ(Bytes(actual.strOldName), Bytes(expected.strOldName));
    EXPECT_EQ(Bytes(actual.strNewName), Bytes(expected.strNewName));
}

void ExpectBatch(const CRenameJournal& journal, const std::vector<JOURNALENTRY>& expected)
{
    const std::vector<JOURNALENTRY> batch = journal.GetLastBatch();
    // A wrong count ends this helper before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(batch.size(), expected.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameEntry(batch[i], expected[i]);
    }
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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
    const CString batch = journal.NewBatch();
    struct Case {
        const char* what;
        std::string oldName, newName, folder;
    };
    // These names use the journal's own syntax: a tab parts fields, a line feed ends a record, a
    // percent sign starts an escape and a lone dot is the end mark. Left bare in a name, a tab or
    // line feed would shift or split the fields.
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
    // Reading back is not enough: a raw line feed inside a name would add to this count, which
    // must equal the number of cases.
    const std::string bytes = ReadBytes(std::string(journal.GetPath()));
    EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')), std::size(cases)) << "one line a record";
}

// Batches come back newest first, one at a time as each is undone, and a new journal object on
// the same file, as after a restart, sees the same.
TEST(RenameJournal, UndoingStepsBackThroughTheBatches)
{
    TempTree tree;
    const CString path = (tree.path() + "/renames.journal").c_str();
    // Two objects on one path: batch names must differ even between them, and what one writes the
    // other must see.
    CRenameJournal journal(path);
    CRenameJournal other(path);
    EXPECT_TRUE(journal.GetLastBatch().empty()) << "no journal yet";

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
    struct Step {
        const char* what;
        // A reference, so the vectors named in the table must outlive it.
        const std::vector<JOURNALENTRY>& last;
        CString undo;
    };
    const Step steps[] = {
        {"all made", thirdEntries, third},
        {"the newest undone", secondEntries, second},
        {"two undone", firstEntries, first},
        {"all undone", none, CString()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ExpectBatch(journal, step.last);
        // The undo below goes through yet another object, so the next look through the long-lived
        // journal shows that it notices changes it did not make itself.
        ExpectBatch(CRenameJournal(path), step.last);
        if (!step.undo.IsEmpty()) {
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
        // The journal's life ends with its block and no call to Commit, so the reader below
        // depends on what AppendMany had written.
        CRenameJournal journal(path);
        const CString batch = journal.NewBatch();
        for (int i = 0; i < 50; ++i) {
            entries.push_back(MakeEntry(batch, "old " + std::to_string(i), "new " + std::to_string(i)));
            ASSERT_TRUE(journal.AppendMany(entries.back()));
        }
    }
    ExpectBatch(CRenameJournal(path), entries);
    EXPECT_TRUE(CRenameJournal(path).Commit());
}

TEST(RenameJournal, ATornLastLineIsIgnoredAndTheNextRecordReadWhole)
{
    TempTree tree;
    // A sample journal supplies the real bytes of one record, so the cuts follow the format
    // whatever its length.
    CRenameJournal sample((tree.path() + "/sample.journal").c_str());
    const JOURNALENTRY torn = MakeEntry("torn", "torn old", "torn new");
    ASSERT_TRUE(sample.Append(torn));
    const std::string record = ReadBytes(std::string(sample.GetPath()));
    ASSERT_EQ(record.back(), '\n');

    const JOURNALENTRY kept = MakeEntry("kept", "kept old", "kept new");
    const JOURNALENTRY next = MakeEntry("next", "next old", "next new");
    // Every cut that loses at least the end mark.
    for (std::size_t length = 1; length + 1 < record.size(); ++length) {
        // A record ends in tab, dot and line feed. The longest cut has size - 2 bytes and so stops
        // at the tab, just before the end mark.
        SCOPED_TRACE(record.substr(0, length));
        const std::string path = tree.path("cut" + std::to_string(length) + ".journal");
        CRenameJournal journal(path.c_str());
        ASSERT_TRUE(journal.Append(kept));
        AppendBytes(path, record.substr(0, length));
        ExpectBatch(journal, {kept});
        // The torn bytes have no line feed, so a record simply added after them would join their
        // line and be lost with it.
        ASSERT_TRUE(journal.Append(next));
        ExpectBatch(journal, {next});
        // Undoing next must uncover kept, not the torn record that lies between them.
        ASSERT_TRUE(journal.MarkUndone("next"));
        ExpectBatch(journal, {kept});
    }
}

TEST(RenameJournal, MalformedLinesAreNotRead)
{
    TempTree tree;
    const std::string path = tree.path("renames.journal");
    CRenameJournal journal(path.c_str());
    const JOURNALENTRY kept = MakeEntry("kept", "old", "new");
    ASSERT_TRUE(journal.Append(kept));
    const std::string good = ReadBytes(path);
    // Changes the first match only. A text that is not there is reported before replace throws for
    // the bad position.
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
        {"an escape cut short", replaced("\told\t", "\told%4\t")},
        {"an escaped NUL", replaced("\told\t", "\to%00ld\t")},
        {"an id too short", replaced("0000000000000803:", "803:")},
        {"an id that is no number", replaced("0000000000000803:", "000000000000080g:")},
        {"an undo without its end mark", "U\tkept\t1718100900\n"},
        {"an undo with a field too many", "U\tkept\t1718100900\textra\t.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string casePath = tree.path(std::string(c.what) + ".journal");
        AppendBytes(casePath, good);
        // A batch whose only record is the malformed line, after the good one.
        std::string line = c.line;
        // The malformed record moves to a batch called lost, so reading it would make that the
        // last batch. Undo lines keep the name kept: if one were taken as valid, the good record
        // would be hidden and ExpectBatch would find nothing. The loop ends because the new text
        // does not contain the old.
        for (std::size_t at; (at = line.find("kept")) != std::string::npos && c.line[0] != 'U';)
            line.replace(at, 4, "lost");
        AppendBytes(casePath, line);
        ExpectBatch(CRenameJournal(casePath.c_str()), {kept});
    }
}

TEST(RenameJournal, CreatesItsFolderOrSaysWhyNot)
{
    TempTree tree;
    // Neither state nor tarnwick exists yet, so Append has to make both levels.
    CRenameJournal journal((tree.path() + "/state/tarnwick/renames.journal").c_str());
    ASSERT_TRUE(journal.Append(MakeEntry("batch", "old", "new")));
    ExpectBatch(journal, {MakeEntry("batch", "old", "new")});

    tree.AddFile("file");
    // A plain file stands where a folder is needed, so no folder can be made below it.
    CRenameJournal blocked((tree.path() + "/file/tarnwick/renames.journal").c_str());
    // Cleared first, so a value left by an earlier call cannot pass for the reason.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(blocked.Append(MakeEntry("batch", "old", "new")));
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(blocked.MarkUndone("batch"));
}

TEST(RenameJournal, ItsPathFollowsTheStateFolderRule)
{
    // The last three cases fall back to a folder under HOME, so it is fixed for the whole test.
    const ScopedEnvironment home("HOME", "/home/someone");
    struct Case {
        const char* what;
        const char* state;
        const char* path;
    };
    // Only an absolute value counts: empty and relative ones act as if the variable were unset. A
    // trailing separator is not doubled.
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
