// The name rules: the characters refused in a new name (those of g_szRefusedChars and the
// control characters) are refused by the file services too, and both read the name by whole
// characters.

#include "fuzz/fuzz_input.h"
#include "platform/kernel/files.h"
#include "search/RenameRules.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether a whole single-byte character of `text` is one of `set`.
bool HoldsOneOf(const std::string& text, const char* set)
{
    for (std::size_t index = 0; index < text.size();) {
        const int length = tarnwick::CharLength(text.c_str() + index);
        if (length == 1 && std::strchr(set, text[index]) != nullptr)
            return true;
        index += std::size_t(length);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = tarnwick::fuzz::Read(data, size);
    tarnwick::ScopedCodePage page(input.page);
    const std::string& name = input.text;

    std::string refusedSet(g_szRefusedChars);
    for (char ch = 1; ch < 0x20; ++ch)
        refusedSet += ch;
    const bool refused = FindRefusedChar(CString(name.c_str())) != -1;
    if (refused != HoldsOneOf(name, refusedSet.c_str()))
        std::abort();
    const bool acceptable = tarnwick::IsAcceptableFileName(name.c_str());
    if (refused && acceptable)
        std::abort();
    if (acceptable && (name.empty() || HoldsOneOf(name, "<>:\"/\\|?*")))
        std::abort();
    return 0;
}
