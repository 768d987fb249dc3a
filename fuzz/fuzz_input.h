#pragma once

// How a fuzzer's bytes become a case: the first byte picks the code page, the rest is the text
// up to its first zero byte.

#include "platform/base/codepage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnwick::fuzz {

struct Input {
    CodePage page;
    std::string text;
};

inline Input Read(const std::uint8_t* data, std::size_t size)
{
    constexpr CodePage kPages[] = {CodePage::SingleByte, CodePage::Utf8, CodePage::ShiftJis, CodePage::Gbk};
    if (size == 0)
        return {CodePage::SingleByte, {}};
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    return {kPages[data[0] % 4], text};
}

} // namespace tarnwick::fuzz
