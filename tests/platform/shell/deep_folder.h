#pragma once

// Folders whose paths reach the path bound, for tests of what the shell does near it.

#include "tests/support/TempTree.h"

#include <filesystem>
#include <string>

namespace tarnwick::test {

// Makes a folder below the tree whose absolute path is exactly `length` bytes (more than the
// tree's own path and a separator), in components of at most 100 bytes, and returns its path.
inline std::string MakeFolderOfLength(const TempTree& tree, std::size_t length)
{
    std::string path = tree.path();
    while (length - path.size() > 101)
        path += "/" + std::string(99, 'd');
    path += "/" + std::string(length - path.size() - 1, 'e');
    std::filesystem::create_directories(path);
    return path;
}

} // namespace tarnwick::test
