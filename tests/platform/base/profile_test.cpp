#include "platform/base/profile.h"

#include "tests/support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>

using tarnwick::test::RunUnprivileged;
using tarnwick::test::TempTree;

namespace {

namespace fs = std::filesystem;

// Everything in the tree, as a person listing it would see it: a link by where it points, a
// file by its content, a folder by its name alone.
std::map<std::string, std::string> Listing(const TempTree& tree)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
        const std::string name = entry.path().lexically_relative(tree.root()).string();
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else
            entries[name] = tree.ReadFile(name);
    }
    return entries;
}

} // namespace

// Settings kept elsewhere through a link stay there: the file at the end of the links is
// replaced and every link stays as it was, with nothing else in the tree touched.
TEST(WritePrivateProfileString, WritesTheFileAtTheEndOfTheLinksAndKeepsTheLinks)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> links; // name -> where it points, "@" for the tree
        const char* file;                         // the file the profile is in the end
        bool fileExists;
    };
    const Case cases[] = {
        {"a plain file", {}, "tarnwick.ini", true},
        {"a link to a folder of dotfiles", {{"tarnwick.ini", "@/dotfiles/tarnwick.ini"}}, "dotfiles/tarnwick.ini", true},
        {"a relative link", {{"tarnwick.ini", "dotfiles/tarnwick.ini"}}, "dotfiles/tarnwick.ini", true},
        {"a chain of links",
         {{"tarnwick.ini", "dotfiles/current.ini"}, {"dotfiles/current.ini", "../dotfiles/real/tarnwick.ini"}},
         "dotfiles/real/tarnwick.ini", true},
        {"a link to a file not made yet", {{"tarnwick.ini", "dotfiles/tarnwick.ini"}}, "dotfiles/tarnwick.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.AddFolder("dotfiles/real");
        tree.AddFile("dotfiles/other.ini", "[Other]\nKept=1\n");
        if (c.fileExists)
            tree.AddFile(c.file, "[Window]\nLeft=1\n");
        for (const auto& [name, target] : c.links) {
            const std::string pointsTo = target[0] == '@' ? tree.path() + target.substr(1) : target;
            fs::create_symlink(pointsTo, tree.path(name));
        }
        std::map<std::string, std::string> expected = Listing(tree);
        expected[c.file] = "[Window]\nLeft=5\n";

        ASSERT_TRUE(WritePrivateProfileStringA("Window", "Left", "5", tree.path("tarnwick.ini").c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("Window", "Top", "7", tree.path("tarnwick.ini").c_str()));
        expected[c.file] += "Top=7\n";

        EXPECT_EQ(Listing(tree), expected);
        EXPECT_EQ(GetPrivateProfileIntA("Window", "Top", 0, tree.path("tarnwick.ini").c_str()), 7u);
    }
}

// A name planted where an earlier version wrote its temporary file, pointing at another file,
// is neither followed nor removed.
TEST(WritePrivateProfileString, LeavesANamePlantedBesideTheFileAlone)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "the profile is a link" : "the profile is a file");
        TempTree tree;
        tree.AddFile("victim", "not settings");
        tree.AddFile("dotfiles/tarnwick.ini", "[Window]\nLeft=1\n");
        if (linked)
            fs::create_symlink("dotfiles/tarnwick.ini", tree.path("tarnwick.ini"));
        else
            fs::copy_file(tree.path("dotfiles/tarnwick.ini"), tree.path("tarnwick.ini"));
        fs::create_symlink(tree.path("victim"), tree.path("tarnwick.ini.new"));
        fs::create_symlink(tree.path("victim"), tree.path("dotfiles/tarnwick.ini.new"));
        std::map<std::string, std::string> expected = Listing(tree);
        expected[linked ? "dotfiles/tarnwick.ini" : "tarnwick.ini"] = "[Window]\nLeft=5\n";

        ASSERT_TRUE(WritePrivateProfileStringA("Window", "Left", "5", tree.path("tarnwick.ini").c_str()));

        EXPECT_EQ(Listing(tree), expected);
    }
}

TEST(WritePrivateProfileString, KeepsTheFilesPermissions)
{
    TempTree tree;
    tree.AddFile("tarnwick.ini", "[Window]\nLeft=1\n");
    fs::permissions(tree.path("tarnwick.ini"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileStringA("Window", "Left", "5", tree.path("tarnwick.ini").c_str()));
    EXPECT_EQ(fs::status(tree.path("tarnwick.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A write that cannot be done says so and leaves the tree as it was, with no file of its own
// left behind.
TEST(WritePrivateProfileString, AFailedWriteChangesNothingAndLeavesNothing)
{
    TempTree tree;
    tree.AddFile("readonly/tarnwick.ini", "[Window]\nLeft=1\n");
    // Root writes in every folder, so this write runs as an ordinary user, who may read the file.
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.path("readonly").c_str(), 0555), 0);
    tree.AddFolder("a folder/tarnwick.ini");
    fs::create_symlink("missing/tarnwick.ini", tree.path("dangling.ini"));
    const std::map<std::string, std::string> before = Listing(tree);

    EXPECT_FALSE(WritePrivateProfileStringA("Window", "Left", "5", tree.path("a folder/tarnwick.ini").c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("Window", "Left", "5", tree.path("dangling.ini").c_str()));
    const std::string readonly = tree.path("readonly/tarnwick.ini");
    EXPECT_EQ(RunUnprivileged([&] { return WritePrivateProfileStringA("Window", "Left", "5", readonly.c_str()) ? 1 : 0; }),
              0);

    EXPECT_EQ(Listing(tree), before);
}
