#include "search/ShortName.h"

#include "search/CharacterBreaks.h"
#include "search/RenameRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Longest extension taken as one; a longer dot part is more likely words of the name.
constexpr int nMaxExtension = 8;

// The suffixes of compressors, after which the part before is the archive's own extension.
constexpr const char* s_aszCompressed[] = {"gz", "bz2", "xz", "zst", "lz", "lz4", "lzma", "z", "br"};

// Neither a dot nor a space is ever the trail byte of a character, so byte searches for them
// are exact in every code page.
bool IsExtensionPart(std::string_view part)
{
    return !part.empty() && int(part.size()) <= nMaxExtension && part.find(' ') == std::string_view::npos;
}

bool IsCompressedSuffix(std::string_view part)
{
    std::string lower(part);
    for (char& ch : lower)
        ch = ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
    for (const char* suffix : s_aszCompressed)
        if (lower == suffix)
            return true;
    return false;
}

// A cut stem loses the spaces and dots it now ends in, which would look like a mistake, or be
// dropped by Windows at the end of a name.
std::string_view TrimmedStem(std::string_view stem)
{
    std::string_view trimmed = stem;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '.'))
        trimmed.remove_suffix(1);
    return trimmed.empty() ? stem : trimmed;
}

} // namespace

CString GetNameExtension(const CString& strName)
{
    const std::string_view name(strName);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || !IsExtensionPart(name.substr(dot + 1)))
        return CString();
    const std::string_view last = name.substr(dot + 1);
    if (IsCompressedSuffix(last)) {
        const std::size_t inner = name.rfind('.', dot - 1);
        if (inner != std::string_view::npos && inner > 0 && IsExtensionPart(name.substr(inner + 1, dot - inner - 1)))
            return CString(name.substr(inner));
    }
    return CString(name.substr(dot));
}

namespace {

// The first free name of the stem cut to fit beside the extension and a copy number.
CString FirstFreeName(std::string_view stem, const std::string& extension, UINT nLimit,
                      const std::function<BOOL(const CString&)>& isTaken)
{
    // Found once: a folder of many like names tries many copy numbers.
    const std::vector<int> breaks = GetCharacterBreaks(stem);
    for (int nCopy = 1; nCopy < 10000; ++nCopy) {
        const std::string suffix = nCopy == 1 ? std::string() : " (" + std::to_string(nCopy) + ")";
        const int nRoom = int(nLimit) - int(extension.size() + suffix.size());
        const std::string_view cut = WholeCharactersWithin(stem, breaks, nRoom);
        if (cut.empty())
            break;
        const CString strCandidate(std::string(TrimmedStem(cut)) + suffix + extension);
        if (!IsDeviceName(strCandidate) && !isTaken(strCandidate))
            return strCandidate;
    }
    return CString();
}

} // namespace

CString SuggestShortName(const CString& strName, UINT nLimit, const std::function<BOOL(const CString&)>& isTaken)
{
    if (UINT(strName.GetLength()) <= nLimit)
        return strName;
    const std::string_view name(strName);
    const std::string extension(GetNameExtension(strName));
    if (!extension.empty()) {
        const CString strKept = FirstFreeName(name.substr(0, name.size() - extension.size()), extension, nLimit, isTaken);
        if (!strKept.IsEmpty())
            return strKept;
    }
    // Too short a limit for the extension and a stem, or every such name taken.
    return FirstFreeName(name, std::string(), nLimit, isTaken);
}
