// Splitting and composing: the parts of a path put back together give the path again, and a
// path ended in its separator takes a following name as a name.

#include "fuzz/fuzz_input.h"
#include "platform/base/pathsyntax.h"
#include "platform/crt/splitpath.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = tarnwick::fuzz::Read(data, size);
    tarnwick::ScopedCodePage page(input.page);
    const std::string& path = input.text;

    std::vector<char> drive(_MAX_DRIVE), dir(_MAX_DIR), fname(_MAX_FNAME), ext(_MAX_EXT), composed(_MAX_PATH);
    _splitpath(path.c_str(), drive.data(), dir.data(), fname.data(), ext.data());
    const std::size_t kept = std::strlen(drive.data()) + std::strlen(dir.data()) + std::strlen(fname.data()) + std::strlen(ext.data());
    if (kept == path.size() && path.size() < std::size_t(_MAX_PATH)) {
        _makepath(composed.data(), drive.data(), dir.data(), fname.data(), ext.data());
        if (path != composed.data())
            std::abort();
    }

    const std::string ended = tarnwick::WithTrailingSeparator(path);
    if (!path.empty() && !tarnwick::EndsInSeparator(ended))
        std::abort();
    const std::string inside = ended + "n";
    if (!path.empty() && inside.size() < std::size_t(_MAX_DIR)) {
        _splitpath(inside.c_str(), drive.data(), dir.data(), fname.data(), ext.data());
        if (std::strcmp(fname.data(), "n") != 0 || ext[0] != '\0')
            std::abort();
    }
    return 0;
}
