// Full-path folding: the result is absolute, and folding it again changes nothing.

#include "fuzz/fuzz_input.h"
#include "platform/kernel/fullpath.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = tarnwick::fuzz::Read(data, size);
    tarnwick::ScopedCodePage page(input.page);
    const auto full = tarnwick::FullPath(input.text);
    if (!full)
        return 0;
    if (full->empty() || full->front() != '/' || full->find("//") != std::string::npos)
        std::abort();
    if (tarnwick::FullPath(*full) != full)
        std::abort();
    return 0;
}
