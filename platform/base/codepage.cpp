#include "platform/base/codepage.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <langinfo.h>
#include <string>

namespace tarnwick {
namespace {

CodePage activeCodePage = CodePage::SingleByte;

} // namespace

bool IsLeadByte(CodePage page, unsigned char byte)
{
    switch (page) {
    case CodePage::SingleByte:
        return false;
    case CodePage::Utf8:
        return byte >= 0xC2 && byte <= 0xF4;
    case CodePage::ShiftJis:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case CodePage::Gbk:
        return byte >= 0x81 && byte <= 0xFE;
    }
    return false;
}

namespace {

// How many bytes a character starting with this lead byte claims, the lead byte included.
int ClaimedLength(CodePage page, unsigned char lead)
{
    if (!IsLeadByte(page, lead))
        return 1;
    if (page != CodePage::Utf8)
        return 2;
    if (lead < 0xE0)
        return 2;
    return lead < 0xF0 ? 3 : 4;
}

bool IsTrailByte(CodePage page, unsigned char byte)
{
    if (page == CodePage::Utf8)
        return (byte & 0xC0) == 0x80;
    // Double-byte code pages never use a control character or the terminator as a trail byte.
    return byte >= 0x40;
}

} // namespace

CodePage ActiveCodePage()
{
    return activeCodePage;
}

void SetActiveCodePage(CodePage page)
{
    activeCodePage = page;
}

CodePage CodePageForCharset(std::string_view charset)
{
    std::string name;
    for (char c : charset) {
        if (c != '-' && c != '_')
            name += char(std::toupper(static_cast<unsigned char>(c)));
    }
    // Linux file names are UTF-8 by convention whatever the locale says, so a locale that knows
    // only ASCII (the C locale of containers and bare sessions) reads them as UTF-8 rather than
    // split each character into bytes.
    if (name == "UTF8" || name == "ANSIX3.41968" || name == "ANSIX3.41986" || name == "ASCII" || name == "USASCII"
        || name == "ISO646US" || name == "646")
        return CodePage::Utf8;
    if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J")
        return CodePage::ShiftJis;
    if (name == "GBK" || name == "GB18030" || name == "CP936" || name == "BIG5" || name == "BIG5HKSCS"
        || name == "CP950" || name == "EUCKR" || name == "CP949")
        return CodePage::Gbk;
    return CodePage::SingleByte;
}

void InitCodePageFromEnvironment()
{
    std::setlocale(LC_CTYPE, "");
    SetActiveCodePage(CodePageForCharset(nl_langinfo(CODESET)));
}

int MultibyteCharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const CodePage page = activeCodePage;
    const int claimed = ClaimedLength(page, static_cast<unsigned char>(text[0]));
    // A sequence cut short or broken counts its lead byte alone, so scanning always moves on.
    int length = 1;
    while (length < claimed && std::size_t(length) < text.size()
           && IsTrailByte(page, static_cast<unsigned char>(text[length])))
        ++length;
    return length == claimed ? length : 1;
}

int MultibyteCharLength(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    // The longest character has four bytes; the terminator stops the look-ahead earlier.
    std::size_t available = 1;
    while (available < 4 && text[available] != '\0')
        ++available;
    return MultibyteCharLength(std::string_view(text, available));
}

bool IsCutShortCharacter(std::string_view text)
{
    if (text.empty())
        return false;
    const CodePage page = activeCodePage;
    if (std::size_t(ClaimedLength(page, static_cast<unsigned char>(text[0]))) <= text.size())
        return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [page](char byte) { return IsTrailByte(page, static_cast<unsigned char>(byte)); });
}

bool EndsInsideCharacter(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size(); offset += std::size_t(CharLength(text.substr(offset))))
        if (IsCutShortCharacter(text.substr(offset)))
            return true;
    return false;
}

ScopedCodePage::ScopedCodePage(CodePage page)
    : previous_(activeCodePage)
{
    activeCodePage = page;
}

ScopedCodePage::~ScopedCodePage()
{
    activeCodePage = previous_;
}

} // namespace tarnwick

BOOL IsDBCSLeadByte(BYTE byte)
{
    // Windows gives no lead bytes for UTF-8, whose sequences cannot hide an ASCII byte.
    const auto page = tarnwick::ActiveCodePage();
    if (page == tarnwick::CodePage::Utf8)
        return FALSE;
    return tarnwick::IsLeadByte(page, byte) ? TRUE : FALSE;
}

LPSTR CharNextA(LPCSTR text)
{
    return const_cast<LPSTR>(text + tarnwick::CharLength(text));
}
