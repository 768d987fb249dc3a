#pragma once

// A temporary folder for one test, removed with everything in it when the object goes. The
// process's current directory is restored as well, since file tests move it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative = {}) const;

    // Creates a file (and its folders) holding `content`.
    void AddFile(const std::string& relative, const std::string& content = {}) const;
    void AddFolder(const std::string& relative) const;
    // Creates nested folders of `fill` characters whose absolute path has exactly `length` bytes,
    // and returns their path relative to the tree.
    std::string AddFolderOfLength(std::size_t length, char fill = 'd') const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path root_;
    std::filesystem::path previousDirectory_;
};

// A folder's names, "." and ".." included, in the order a listing of the C library gives them
// (which the layer's calls and their wraps do not reach); none when it cannot be listed.
std::vector<std::string> FolderNames(const std::string& folder);

// The same names without "." and "..", sorted, for comparing with what a folder should hold.
std::vector<std::string> FolderEntries(const std::string& folder);

// Runs `body` in a child process without root's power to bypass permissions (as user and group
// nobody when the tests run as root) and returns the child's exit status, or -1 when the child
// could not be run or did not exit normally.
int RunUnprivileged(const std::function<int()>& body);

} // namespace tarnwick::test
