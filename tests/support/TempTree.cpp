/*
 * Builds a throwaway folder tree for a test and tears it down again, along with helpers that list
 * a folder or run code without root's rights. Relative names given to a tree are joined to
 * `root_`, which the constructor creates and the destructor empties and removes. Very deep trees
 * are made and removed one level at a time through open folder descriptors, because a full path
 * could be too long for the kernel.
 */
#include "tests/support/TempTree.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::test {

TempTree::TempTree()
    : previousDirectory_(std::filesystem::current_path())
{
    // mkdtemp writes the final name over the X's in place, so `pattern` must be modifiable and
    // holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder";
    root_ = pattern;
}

namespace {

// Empties the folder open as `folder` and closes it, by names relative to it, so that trees
// deeper than the kernel's path bound and folders made unreadable by a test go as well.
void RemoveContents(int folder)
{
    // From here the stream owns `folder`, and closedir closes it; only when fdopendir fails must
    // the descriptor be closed by hand.
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Without AT_REMOVEDIR this removes files and links but fails for a folder, which is then
        // opened and emptied below.
        if (unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        fchmodat(folder, name.c_str(), 0700, 0);
        // O_NOFOLLOW keeps the removal from descending through a symbolic link into a folder
        // outside the tree.
        const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
            RemoveContents(inner);
            unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        }
    }
    closedir(listing);
}

} // namespace

TempTree::~TempTree()
{
    std::error_code error;
    // The error code form does not throw, which matters in a destructor, for instance when the
    // earlier directory no longer exists.
    std::filesystem::current_path(previousDirectory_, error);
    chmod(root_.c_str(), 0700);
    const int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        RemoveContents(folder);
    rmdir(root_.c_str());
}

std::string TempTree::path(const std::string& relative) const
{
    // Joining an empty name would add a trailing slash to the root.
    return relative.empty() ? root_.string() : (root_ / relative).string();
}

void TempTree::AddFile(const std::string& relative, const std::string& content) const
{
    // An absolute `relative` would replace `root_` in this join, so callers must pass names
    // without a leading slash.
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void TempTree::AddFolder(const std::string& relative) const
{
    std::filesystem::create_directories(root_ / relative);
}

std::string TempTree::AddFolderOfLength(std::size_t length, char fill) const
{
    std::string relative;
    std::size_t used = root_.string().size();
    // The shortest addition is a slash and one character, hence the 2.
    if (length < used + 2) {
        ADD_FAILURE() << "the tree's own path is longer than " << length << " bytes";
        return relative;
    }
    while (used < length) {
        // Each component adds a separator; none is longer than a name may be, and none leaves
        // a remainder too short for a component of its own.
        std::size_t component = std::min<std::size_t>(200, length - used - 1);
        // One byte left over would hold a separator but no name. From 20 to 222 bytes, 200 would
        // leave 1, so 199 is taken, `used` becomes 220, and a last component of 1 reaches 222.
        if (length - used - 1 - component == 1)
            --component;
        relative += (relative.empty() ? "" : "/") + std::string(component, fill);
        used += component + 1;
    }
    // One folder at a time, each below the last one opened, so that paths past the kernel's
    // own path bound can be made too.
    int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t start = 0; folder >= 0 && start < relative.size();) {
        // For the last component find gives npos, which min turns into the full size; `start` then
        // passes the end and stops the loop.
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        // An existing folder is accepted, so a second call may share leading components with an
        // earlier one.
        if (mkdirat(folder, name.c_str(), 0755) != 0 && errno != EEXIST)
            ADD_FAILURE() << "cannot create " << name;
        const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        // A failed open leaves -1 here, which ends the loop and is reported after it.
        folder = inner;
        start = end + 1;
    }
    if (folder < 0)
        ADD_FAILURE() << "cannot create a folder of " << length << " bytes";
    else
        close(folder);
    return relative;
}

std::string TempTree::ReadFile(const std::string& relative) const
{
    // A file that cannot be opened reads as an empty string, just like an empty file; Exists tells
    // a missing one apart.
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempTree::Exists(const std::string& relative) const
{
    std::error_code error;
    // The status is that of the link itself, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative, error));
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (std::string& name : FolderNames(folder))
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

int RunUnprivileged(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        constexpr gid_t kNobodyGroup = 65534;
        constexpr uid_t kNobodyUser = 65534;
        // Groups must go first, since after setuid the process may no longer change them. A
        // failure exits with 125, which a caller cannot tell from a body that returns 125.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0))
            _exit(125);
        // Leaves without the exit handlers and stream flushing inherited from the test process.
        // Only the low eight bits of the result survive: -1 arrives as 255, and 256 as 0.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tarnwick::test
