/*
 * Follows symbolic links one hop at a time by rewriting the path text, so the name reached need
 * not exist.
 */
#include "platform/base/linktarget.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

std::string FinalLinkTarget(std::string path)
{
    // As many links as the kernel follows in one lookup before it gives up.
    constexpr int kMaxLinks = 40;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        // A result that fills the buffer may have been cut, so it is not followed.
        if (length <= 0 || std::size_t(length) >= target.size())
            return path;
        target.resize(std::size_t(length));
        const auto slash = path.rfind('/');
        // For /a/b/link holding ../c this gives /a/b/../c; the kernel resolves the '..'.
        path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    return path;
}

} // namespace tarnwick
