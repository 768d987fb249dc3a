#include "search/ShortName.h"

#include "search/CharacterBreaks.h"
#include "search/RenameRules.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Longest last part taken as an extension; a longer dot part is more likely words of the name.
constexpr int nMaxExtension = 8;
// Longest type part before it, but for the longer ones below.
constexpr int nMaxTypePart = 4;

// The suffixes of compressors, after which the part before is the archive's own extension.
constexpr const char* aszCompressed[] = {"gz", "bz2", "xz", "zst", "lz", "lz4", "lzma", "z", "br"};

// Type parts longer than most, which tools name their files with ("Button.module.css").
constexpr const char* aszLongTypeParts[] = {"bundle", "config", "module", "service", "stories", "template", "worker"};

// The widest copy number tried: " (9999999999999999999)" is the last that a ULONGLONG holds.
constexpr int nMaxCopyDigits = 19;

bool IsAsciiLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsAsciiDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::string Lowered(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower)
        ch = ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
    return lower;
}

// Neither a dot nor a space is ever the trail byte of a character, so byte searches for them
// are exact in every code page.
bool IsExtensionPart(std::string_view part)
{
    return !part.empty() && int(part.size()) <= nMaxExtension && part.find(' ') == std::string_view::npos;
}

bool IsCompressedSuffix(std::string_view part)
{
    const std::string lower = Lowered(part);
    for (const char* suffix : aszCompressed)
        if (lower == suffix)
            return true;
    return false;
}

bool IsTypePart(std::string_view part)
{
    bool bLetter = false;
    bool bUpper = false;
    bool bLower = false;
    for (const char ch : part) {
        if (!IsAsciiLetter(ch) && !IsAsciiDigit(ch))
            return false;
        bLetter = bLetter || IsAsciiLetter(ch);
        bUpper = bUpper || (ch >= 'A' && ch <= 'Z');
        bLower = bLower || (ch >= 'a' && ch <= 'z');
    }
    // A number, a capitalised word or a version ("v2", "r10", "S01") belongs to the name.
    if (!bLetter || (bUpper && bLower))
        return false;
    if (part.size() >= 2 && IsAsciiLetter(part[0]) && part.find_first_not_of("0123456789", 1) == std::string_view::npos)
        return false;
    if (int(part.size()) <= nMaxTypePart)
        return true;
    const std::string lower = Lowered(part);
    for (const char* longPart : aszLongTypeParts)
        if (lower == longPart)
            return true;
    return false;
}

} // namespace

std::string_view TrimCutStem(std::string_view stem)
{
    std::string_view trimmed = stem;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '.'))
        trimmed.remove_suffix(1);
    return trimmed.empty() ? stem : trimmed;
}

ULONGLONG GetFirstCopyOfWidth(int nDigits)
{
    ULONGLONG nFirst = 1;
    for (int i = 1; i < nDigits; ++i)
        nFirst *= 10;
    return nDigits == 1 ? 2 : nFirst;
}

ULONGLONG GetLastCopyOfWidth(int nDigits)
{
    return nDigits == 0 ? 1 : GetFirstCopyOfWidth(nDigits + 1) - 1;
}

std::string GetCopySuffix(ULONGLONG nCopy)
{
    return nCopy == 1 ? std::string() : " (" + std::to_string(nCopy) + ")";
}

CString GetNameExtension(const CString& strName)
{
    const std::string_view name(strName);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || !IsExtensionPart(name.substr(dot + 1)))
        return CString();
    std::size_t start = dot;
    if (IsCompressedSuffix(name.substr(dot + 1))) {
        const std::size_t inner = name.rfind('.', dot - 1);
        if (inner != std::string_view::npos && inner > 0 && IsExtensionPart(name.substr(inner + 1, dot - inner - 1)))
            start = inner;
    }
    while (start > 0) {
        const std::size_t before = name.rfind('.', start - 1);
        if (before == std::string_view::npos || before == 0 || !IsTypePart(name.substr(before + 1, start - before - 1)))
            break;
        start = before;
    }
    return CString(name.substr(start));
}

CString SuggestShortName(const CString& strName, UINT nLimit, const std::function<BOOL(const CString&)>& isTaken,
                         CString* pstrFault, const NEXTCOPYNUMBER& nextCopy)
{
    if (pstrFault != nullptr)
        pstrFault->Empty();
    if (UINT(strName.GetLength()) <= nLimit)
        return strName;
    const std::string_view name(strName);
    const std::string extension(GetNameExtension(strName));
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    // Found once: a folder of many like names tries many copy numbers.
    const std::vector<int> breaks = GetCharacterBreaks(stem);
    if (WholeCharactersWithin(stem, breaks, int(nLimit) - int(extension.size())).empty()) {
        // Cutting the extension instead would change what the file is.
        if (pstrFault != nullptr && !extension.empty())
            *pstrFault = "The extension " + CString(std::string_view(extension)) + " alone leaves no room for a name within the limit";
        return CString();
    }
    for (int nDigits = 0; nDigits <= nMaxCopyDigits; ++nDigits) {
        const int nRoom = int(nLimit) - int(extension.size()) - (nDigits == 0 ? 0 : nDigits + 3);
        const std::string_view cut = WholeCharactersWithin(stem, breaks, nRoom);
        if (cut.empty())
            break;
        const std::string kept(TrimCutStem(cut));
        const ULONGLONG nFirst = GetFirstCopyOfWidth(nDigits);
        const CString strFirst(std::string_view(kept + GetCopySuffix(nFirst) + extension));
        // Whether Windows takes a name for a device depends on its part before the first dot,
        // which every copy number of one width shares or which holds the number.
        if (IsDeviceName(strFirst))
            continue;
        ULONGLONG nOwnNext = nFirst;
        ULONGLONG& nNext = nextCopy ? nextCopy(strFirst) : nOwnNext;
        for (nNext = std::max(nNext, nFirst); nNext <= GetLastCopyOfWidth(nDigits); ++nNext) {
            const CString strCandidate = nNext == nFirst ? strFirst : CString(std::string_view(kept + GetCopySuffix(nNext) + extension));
            if (!isTaken(strCandidate)) {
                ++nNext;
                return strCandidate;
            }
        }
    }
    return CString();
}
