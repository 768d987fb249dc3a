/*
 * Finds the byte offsets at which text may be cut by decoding it to UTF-16 beside a table of the
 * byte each unit came from, running ICU's character iterator over the units, and mapping its
 * positions back through the table. Without an iterator the code page's own character boundaries
 * serve instead. Text known to be UTF-8 skips the decoding, as ICU reads it in place. The cutting
 * functions take the last break that a byte count reaches. The conversion to UTF-8 stands apart:
 * it gives up on bytes it cannot decode, where the search for breaks goes on with U+FFFD.
 */
#include "search/CharacterBreaks.h"

#include "platform/base/codepage.h"

#include <unicode/brkiter.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// The name ICU knows a double-byte code page by.
const char* ConverterName(tarnwick::CodePage page)
{
    // Every page but Shift-JIS comes out as GBK, so the caller must have ruled out the other pages
    // first, as OpenConverter does.
    return page == tarnwick::CodePage::ShiftJis ? "Shift_JIS" : "GBK";
}

// Owns an ICU converter.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The text in UTF-16, with the byte offset each code unit came from. A byte that is no
// character of the code page becomes U+FFFD, a character of its own.
struct DecodedText {
    icu::UnicodeString text;
    std::vector<int> byteOf; // per code unit of `text`, plus one for its end
};

// Gives every code unit of one character the same byte offset, so that the text and its table grow
// in step: a four-byte emoji at offset 3 becomes two units, both with offset 3. The character must
// not be empty, as its first byte is read unasked.
void AppendCharacter(DecodedText& decoded, std::string_view character, int nOffset, UConverter* converter)
{
    const auto bytes = reinterpret_cast<const uint8_t*>(character.data());
    UChar32 codePoint = 0xFFFD;
    switch (tarnwick::ActiveCodePage()) {
    case tarnwick::CodePage::SingleByte:
        // The byte's value is the code point, 0xE9 giving U+00E9, so nothing becomes U+FFFD on
        // this page.
        codePoint = bytes[0];
        break;
    case tarnwick::CodePage::Utf8: {
        int32_t index = 0;
        U8_NEXT(bytes, index, int32_t(character.size()), codePoint);
        // A negative code point is a malformed sequence; an index short of the end means that the
        // piece holds more than one code point.
        if (codePoint < 0 || index != int32_t(character.size()))
            codePoint = 0xFFFD;
        break;
    }
    case tarnwick::CodePage::ShiftJis:
    case tarnwick::CodePage::Gbk: {
        // ASCII passes by the converter, so it decodes even when ICU has none.
        if (character.size() == 1 && bytes[0] < 0x80) {
            codePoint = bytes[0];
            break;
        }
        UChar units[4];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t nUnits = converter != nullptr
            ? ucnv_toUChars(converter, units, 4, character.data(), int32_t(character.size()), &status)
            : 0;
        // A failed or empty conversion, or a missing converter, leaves the code point at U+FFFD,
        // which is appended below.
        if (U_SUCCESS(status) && nUnits > 0) {
            for (int32_t unit = 0; unit < nUnits; ++unit) {
                decoded.text.append(units[unit]);
                decoded.byteOf.push_back(nOffset);
            }
            return;
        }
        break;
    }
    }
    // A code point takes one unit or two, so the growth is measured to add as many offsets.
    const int32_t before = decoded.text.length();
    decoded.text.append(codePoint);
    decoded.byteOf.insert(decoded.byteOf.end(), std::size_t(decoded.text.length() - before), nOffset);
}

// The active double-byte code page's converter; null for the other code pages, or when ICU
// lacks it.
ConverterPtr OpenConverter()
{
    const tarnwick::CodePage page = tarnwick::ActiveCodePage();
    if (page != tarnwick::CodePage::ShiftJis && page != tarnwick::CodePage::Gbk)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(ConverterName(page), &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

DecodedText Decode(std::string_view text)
{
    const ConverterPtr converter = OpenConverter();
    DecodedText decoded;
    for (std::size_t offset = 0; offset < text.size();) {
        // At least one byte is taken each time, or the loop could stand still.
        const auto length = std::size_t(std::max(1, tarnwick::CharLength(text.substr(offset))));
        if (converter != nullptr)
            ucnv_reset(converter.get());
        AppendCharacter(decoded, text.substr(offset, length), int(offset), converter.get());
        offset += length;
    }
    // The iterator's last position is the text's length, one past the last unit, and needs an
    // offset too. Empty text gets this entry alone.
    decoded.byteOf.push_back(int(text.size()));
    return decoded;
}

// Every code page character boundary: the fallback when ICU has no break rules at hand.
std::vector<int> CodePageBreaks(std::string_view text)
{
    std::vector<int> breaks{0};
    for (std::size_t offset = 0; offset < text.size();) {
        offset += std::size_t(std::max(1, tarnwick::CharLength(text.substr(offset))));
        breaks.push_back(int(offset));
    }
    return breaks;
}

} // namespace

// In UTF-8, "x", "e" and a combining acute take 1, 1 and 2 bytes, so the table is {0, 1, 2, 4};
// the iterator stops at units 0, 1 and 3, which gives the breaks {0, 1, 4}.
std::vector<int> GetCharacterBreaks(std::string_view text)
{
    const DecodedText decoded = Decode(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || iterator == nullptr)
        return CodePageBreaks(text);
    // The iterator reads this string in place, so the decoded text must live and stay unchanged
    // until the loop is done.
    iterator->setText(decoded.text);
    std::vector<int> breaks;
    for (int32_t unit = iterator->first(); unit != icu::BreakIterator::DONE; unit = iterator->next())
        breaks.push_back(decoded.byteOf[std::size_t(unit)]);
    // A code page character that decodes to several code units yields one offset for each.
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

std::vector<int> GetUtf8CharacterBreaks(std::string_view text)
{
    // Plain ASCII without a carriage return, most names, breaks between every two bytes.
    if (std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80 && ch != '\r'; })) {
        // "abc" gives {0, 1, 2, 3} and empty text {0}. A carriage return is kept out because it
        // forms one character with a line feed after it: "a\r\n" goes to the iterator and gives
        // {0, 1, 3}.
        std::vector<int> breaks(text.size() + 1);
        for (std::size_t i = 0; i < breaks.size(); ++i)
            breaks[i] = int(i);
        return breaks;
    }
    // One iterator a thread: making one reads ICU's rules, which a plan of many names would repeat.
    thread_local std::unique_ptr<icu::BreakIterator> t_iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (t_iterator == nullptr)
        t_iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* pText = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    // If no iterator could be made, the status has failed already and no text is opened, so one
    // test covers both steps. The fallback breaks at every byte, even inside a sequence.
    if (U_FAILURE(status) || t_iterator == nullptr || pText == nullptr) {
        utext_close(pText);
        std::vector<int> breaks;
        for (std::size_t i = 0; i <= text.size(); ++i)
            breaks.push_back(int(i));
        return breaks;
    }
    // Over UTF-8 the iterator's positions are byte offsets.
    t_iterator->setText(pText, status);
    std::vector<int> breaks;
    for (int32_t offset = t_iterator->first(); offset != icu::BreakIterator::DONE; offset = t_iterator->next())
        breaks.push_back(offset);
    t_iterator->setText(icu::UnicodeString());
    utext_close(pText);
    return breaks;
}

std::string_view WholeCharactersWithin(std::string_view text, int nBytes)
{
    if (nBytes <= 0)
        return text.substr(0, 0);
    if (std::size_t(nBytes) >= text.size())
        return text;
    return WholeCharactersWithin(text, GetCharacterBreaks(text), nBytes);
}

std::string_view WholeCharactersWithin(std::string_view text, const std::vector<int>& breaks, int nBytes)
{
    if (nBytes <= 0)
        return text.substr(0, 0);
    // The breaks must ascend. The one before the first that passes nBytes is the longest cut that
    // fits: with {0, 1, 4}, 3 bytes cut at 1 and 4 bytes at 4. A first character longer than
    // nBytes leaves an empty text.
    const auto after = std::upper_bound(breaks.begin(), breaks.end(), nBytes);
    return text.substr(0, after == breaks.begin() ? 0 : std::size_t(*(after - 1)));
}

std::optional<std::string> CodePageToUtf8(std::string_view text)
{
    const tarnwick::CodePage page = tarnwick::ActiveCodePage();
    icu::UnicodeString decoded;
    switch (page) {
    case tarnwick::CodePage::SingleByte:
        for (const char ch : text)
            decoded.append(UChar32(static_cast<unsigned char>(ch)));
        break;
    case tarnwick::CodePage::Utf8: {
        const auto bytes = reinterpret_cast<const uint8_t*>(text.data());
        for (int32_t index = 0; index < int32_t(text.size());) {
            UChar32 codePoint = 0;
            U8_NEXT(bytes, index, int32_t(text.size()), codePoint);
            if (codePoint < 0)
                return std::nullopt;
            decoded.append(codePoint);
        }
        break;
    }
    case tarnwick::CodePage::ShiftJis:
    case tarnwick::CodePage::Gbk: {
        const ConverterPtr converter = OpenConverter();
        if (converter == nullptr)
            return std::nullopt;
        // A substitute character would make two different unreadable names one name.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        UChar units[4];
        for (std::size_t offset = 0; offset < text.size() && U_SUCCESS(status);) {
            const auto length = std::size_t(std::max(1, tarnwick::CharLength(text.substr(offset))));
            ucnv_reset(converter.get());
            const int32_t nUnits = ucnv_toUChars(converter.get(), units, 4, text.data() + offset, int32_t(length), &status);
            // A conversion that succeeds but yields nothing counts as a failure, or its bytes
            // would vanish from the name unnoticed.
            if (U_SUCCESS(status) && nUnits <= 0)
                status = U_INVALID_CHAR_FOUND;
            if (U_SUCCESS(status))
                decoded.append(units, 0, nUnits);
            offset += length;
        }
        if (U_FAILURE(status))
            return std::nullopt;
        break;
    }
    }
    std::string utf8;
    decoded.toUTF8String(utf8);
    return utf8;
}
