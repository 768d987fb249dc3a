#include "tests/support/TempTree.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::test {

TempTree::TempTree()
    : previousDirectory_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder";
    root_ = pattern;
}

TempTree::~TempTree()
{
    std::error_code error;
    std::filesystem::current_path(previousDirectory_, error);
    // Folders made unreadable by a test must become removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(root_, error);
}

std::string TempTree::path(const std::string& relative) const
{
    return relative.empty() ? root_.string() : (root_ / relative).string();
}

void TempTree::AddFile(const std::string& relative, const std::string& content) const
{
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void TempTree::AddFolder(const std::string& relative) const
{
    std::filesystem::create_directories(root_ / relative);
}

std::string TempTree::ReadFile(const std::string& relative) const
{
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempTree::Exists(const std::string& relative) const
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative, error));
}

int RunUnprivileged(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        constexpr gid_t kNobodyGroup = 65534;
        constexpr uid_t kNobodyUser = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0))
            _exit(125);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tarnwick::test
