#include "tests/app/TarnwickFixture.h"

#include "tests/support/StallMount.h"

#include <memory>

using tarnwick::test::Row;
using tarnwick::test::StallMount;
using tarnwick::test::StallOptions;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

// The list on a folder whose file system refuses renames that must not replace, and offers no
// hard links, as many network and FUSE file systems do.
class RenameWhereReplacingCannotBeRefusedTest : public TarnwickTest {
protected:
    // Mounts `source_` at "mnt" in the tree; false where FUSE is not to be had.
    bool Mount()
    {
        source_.AddFile("first long name.txt", "1");
        source_.AddFile("taken.txt", "taken");
        tree_.AddFolder("mnt");
        StallOptions options;
        options.plainRename = true;
        mount_ = std::make_unique<StallMount>(source_.path(), tree_.path("mnt"), options);
        return mount_->Unavailable().empty();
    }

    void Edit(int row)
    {
        ClickRow(row);
        driver_.Key(VK_F2);
    }

    TempTree source_;
    std::unique_ptr<StallMount> mount_;
};

} // namespace

TEST_F(RenameWhereReplacingCannotBeRefusedTest, TheListRenamesAndRefusesATakenNameWithItsReason)
{
    if (!Mount())
        GTEST_SKIP() << mount_->Unavailable();
    Search(tree_.path("mnt"), "10");
    Edit(0);
    driver_.Type("taken.txt").Key(VK_RETURN).AnswerMessageBox();
    driver_.Key(VK_ESCAPE);
    Edit(0);
    driver_.Type("a.txt").Key(VK_RETURN);
    std::vector<Row> rows;
    KeepRows(rows);
    Run();

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to rename file\n\nA file of that name already exists."});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "a.txt");
    EXPECT_EQ(source_.ReadFile("a.txt"), "1");
    EXPECT_EQ(source_.ReadFile("taken.txt"), "taken");
    EXPECT_FALSE(source_.Exists("first long name.txt"));
}
