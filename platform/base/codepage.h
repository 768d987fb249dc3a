#pragma once

// The active multibyte code page: how the bytes of every text the layer handles group into
// characters. Scanning code steps by whole characters, so the second byte of a double-byte
// character is never taken for a separator, a dot or a refused character.

#include "platform/base/windef.h"

#include <string_view>

namespace tarnwick {

enum class CodePage {
    SingleByte, // every byte is a character (ASCII, Latin-1, ...)
    Utf8,       // lead byte and continuation bytes; no ASCII byte ever inside a sequence
    ShiftJis,   // Japanese: lead 0x81-0x9F, 0xE0-0xFC; the trail byte may be 0x5C '\'
    Gbk,        // Chinese and Big5 families: lead 0x81-0xFE; the trail byte may be 0x5C '\'
};

CodePage ActiveCodePage();
void SetActiveCodePage(CodePage page);

// Takes the locale's character set from the environment (LC_ALL, LC_CTYPE, LANG), as a
// program does once at start-up.
void InitCodePageFromEnvironment();

// The code page a locale's character set name (as nl_langinfo(CODESET) gives it) maps to. A
// character set of ASCII alone maps to UTF-8, the encoding of Linux file names.
CodePage CodePageForCharset(std::string_view charset);

// Whether a character of `page` that starts with `byte` has more than one byte.
bool IsLeadByte(CodePage page, unsigned char byte);

// Bytes of a character that starts with a lead byte (see CharLength).
int MultibyteCharLength(const char* text);
int MultibyteCharLength(std::string_view text);

// Bytes of the character starting at text[0], never past the end of the zero-terminated text:
// 0 at the terminator, and a lead byte followed by the terminator counts as one byte. A byte
// below 0x80 is a whole character in every code page: paths are scanned by it, so it is answered
// here.
inline int CharLength(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    return static_cast<unsigned char>(*text) < 0x80 ? 1 : MultibyteCharLength(text);
}

// The same within an explicit length, for texts that are not zero-terminated.
inline int CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    return static_cast<unsigned char>(text[0]) < 0x80 ? 1 : MultibyteCharLength(text);
}

// Whether `text` is one character cut short: a lead byte and trail bytes after it, fewer than
// the character has.
bool IsCutShortCharacter(std::string_view text);

// Whether `text` ends inside a character: its last character is cut short by the end.
bool EndsInsideCharacter(std::string_view text);

// Makes the active code page `page` for the lifetime of the object, then restores the old one.
class ScopedCodePage {
public:
    explicit ScopedCodePage(CodePage page);
    ~ScopedCodePage();
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    CodePage previous_;
};

} // namespace tarnwick

// The Windows names for the same services.
BOOL IsDBCSLeadByte(BYTE byte);
LPSTR CharNextA(LPCSTR text);
