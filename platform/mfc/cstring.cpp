/*
 * Keeps the text in one std::string and builds the framework's string operations on it. Null
 * pointers count as empty text when constructing, assigning, appending and comparing. The joining
 * operators copy the left side and append through +=, so they share that rule. GetBuffer and
 * ReleaseBuffer work as a pair: the first may lengthen the text to make room, the second cuts it
 * back to what was written.
 */
#include "platform/mfc/cstring.h"

#include <algorithm>

#include "platform/base/codepage.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

CString::CString(LPCSTR text)
    : text_(text != nullptr ? text : "")
{
}

// Copies exactly `length` bytes, zero bytes included, so the source must have that many; a length
// of zero or less gives an empty text.
CString::CString(LPCSTR text, int length)
    : text_(text != nullptr && length > 0 ? std::string(text, std::size_t(length)) : std::string())
{
}

CString::CString(std::string_view text)
    : text_(text)
{
}

CString& CString::operator=(LPCSTR text)
{
    // The source may point into this very text.
    text_ = std::string(text != nullptr ? text : "");
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    text_ += text.text_;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text != nullptr)
        text_ += std::string(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    text_ += ch;
    return *this;
}

void CString::Empty()
{
    text_.clear();
}

char CString::GetAt(int index) const
{
    // An index equal to the length answers zero too, so a loop may run up to the terminator.
    if (index < 0 || index >= GetLength())
        return '\0';
    return text_[std::size_t(index)];
}

namespace {

// Steps through the set a whole character at a time, so a trail byte in it is not taken for a
// character of its own. CharLength must answer at least 1 here, or the loop would not advance.
bool SetHasCharacter(std::string_view set, std::string_view character)
{
    while (!set.empty()) {
        const int length = tarnwick::CharLength(set);
        if (set.substr(0, std::size_t(length)) == character)
            return true;
        set.remove_prefix(std::size_t(length));
    }
    return false;
}

} // namespace

CString CString::Left(int count) const
{
    // Counts are bytes: on a 5-byte text, 9 gives all 5 and -2 gives none. A cut may fall inside a
    // multi-byte character.
    return CString(text_.c_str(), std::clamp(count, 0, GetLength()));
}

CString CString::Mid(int first) const
{
    const int start = std::clamp(first, 0, GetLength());
    return CString(text_.c_str() + start, GetLength() - start);
}

int CString::FindOneOf(LPCSTR set) const
{
    if (set == nullptr || *set == '\0')
        return -1;
    const std::string_view wanted(set);
    std::string_view rest(text_);
    // The text may hold a zero byte (a buffer released with an explicit length); it ends the scan.
    rest = rest.substr(0, std::strlen(text_.c_str()));
    std::size_t index = 0;
    while (index < rest.size()) {
        const int length = tarnwick::CharLength(rest.substr(index));
        if (SetHasCharacter(wanted, rest.substr(index, std::size_t(length))))
            return int(index);
        index += std::size_t(length);
    }
    return -1;
}

void CString::Format(LPCSTR format, ...)
{
    std::va_list args;
    va_start(args, format);
    // A lone number is what most calls format, a row at a time: it needs no format parsed.
    if (std::strcmp(format, "%d") == 0) {
        // The longest int, -2147483648, takes 11 characters. to_chars writes no terminator, so the
        // text is assigned from the range up to `end`.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, va_arg(args, int)).ptr;
        va_end(args);
        text_.assign(digits, end);
        return;
    }
    // The first vsnprintf uses up `args`, so the copy for a second pass has to be taken before it.
    std::va_list again;
    va_copy(again, args);
    // Most results are short: one pass into a local buffer, a second only for a longer one.
    char local[256];
    const int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (length < 0) {
        text_.clear();
    } else if (std::size_t(length) < sizeof local) {
        // 255 bytes still fit beside the terminator; a result of 256 takes the branch below.
        text_.assign(local, std::size_t(length));
    } else {
        std::string result(std::size_t(length), '\0');
        // The extra byte is the string's own terminator, which vsnprintf overwrites with another
        // zero. Formatting into a separate string keeps arguments that point into text_ readable
        // until the end.
        std::vsnprintf(result.data(), result.size() + 1, format, again);
        text_ = std::move(result);
    }
    va_end(again);
}

LPSTR CString::GetBuffer(int minLength)
{
    // Only ever lengthens: a longer text keeps its size, and added room is filled with zeros.
    if (minLength > GetLength())
        text_.resize(std::size_t(minLength), '\0');
    return text_.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // The search stops at the text's size, so a buffer filled without any zero is kept whole. A
    // newLength beyond the current size changes nothing.
    if (newLength < 0)
        newLength = int(strnlen(text_.data(), text_.size()));
    if (newLength < GetLength())
        text_.resize(std::size_t(newLength));
}

CString operator+(const CString& left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, LPCSTR right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(LPCSTR left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, char right)
{
    CString result(left);
    result += right;
    return result;
}

bool operator==(const CString& left, LPCSTR right)
{
    return left.text_ == std::string_view(right != nullptr ? right : "");
}
