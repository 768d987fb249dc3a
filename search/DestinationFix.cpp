#include "search/DestinationFix.h"

#include "platform/base/windef.h"
#include "search/CharacterBreaks.h"
#include "search/RenamePlan.h"
#include "search/RenameRules.h"
#include "search/ShortName.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {

// Never a byte of UTF-8, so the key of a name that is no text equals no twin key.
constexpr char chBytesKey = '\xFF';

// The widest copy number tried, as for the short names of one byte limit.
constexpr int nMaxCopyDigits = 19;

BOOL HasProblem(const DESTPROFILE& profile, std::string_view name, PROBLEMKIND nKind)
{
    std::vector<NAMEPROBLEM> problems;
    CheckName(profile, UINT(-1), name, problems);
    return std::any_of(problems.begin(), problems.end(), [&](const NAMEPROBLEM& problem) { return problem.nKind == nKind; });
}

BOOL IsRefusedCode(const DESTPROFILE& profile, UChar32 code, BOOL bForRename)
{
    const BOOL bListed = code > 0 && code < 0x80 && std::strchr(profile.lpszRefused, char(code)) != nullptr;
    const BOOL bRename = bForRename && (code < 0x20 || (code < 0x80 && std::strchr(g_szRefusedChars, char(code)) != nullptr));
    return (!profile.bFilesOnly && (UINT(code) < profile.nFirstAllowed || bListed)) || bRename;
}

// Bytes that are no part of valid UTF-8 become the replacement each, and refused characters too.
std::string ReplaceRefused(const DESTPROFILE& profile, std::string_view name, BOOL bValidate, BOOL bForRename, const std::string& rep)
{
    std::string mended;
    const auto bytes = reinterpret_cast<const uint8_t*>(name.data());
    for (int32_t index = 0; index < int32_t(name.size());) {
        const int32_t start = index;
        UChar32 code = 0;
        U8_NEXT(bytes, index, int32_t(name.size()), code);
        if (code < 0) {
            for (int32_t i = start; i < index; ++i)
                mended += bValidate ? rep : std::string(1, name[std::size_t(i)]);
            continue;
        }
        if (IsRefusedCode(profile, code, bForRename))
            mended += rep;
        else
            mended.append(name.substr(std::size_t(start), std::size_t(index - start)));
    }
    return mended;
}

std::string DropDotsAndSpaces(const DESTPROFILE& profile, std::string name, BOOL bForRename)
{
    const BOOL bDots = profile.bRefusesTrailingDot || profile.bDropsTrailingDots || bForRename;
    const BOOL bSpaces = profile.bRefusesTrailingSpace || bForRename;
    for (;;) {
        if (!name.empty() && ((name.back() == '.' && bDots) || (name.back() == ' ' && bSpaces)))
            name.pop_back();
        else if (!name.empty() && name.front() == ' ' && profile.bRefusesLeadingSpace)
            name.erase(0, 1);
        else
            return name;
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

BOOL IsReserved(const DESTPROFILE& profile, const std::string& name, BOOL bForRename)
{
    return HasProblem(profile, name, pkReservedName) || (bForRename && IsDeviceName(CString(std::string_view(name))));
}

// A reserved name marked so that it is no longer one: "con.txt" becomes "con_.txt".
std::string Unreserve(const DESTPROFILE& profile, std::string name, BOOL bForRename, const std::string& rep)
{
    if (!IsReserved(profile, name, bForRename))
        return name;
    // OneDrive's names that no suffix mends: "_vti_" anywhere and a leading "~$".
    ReplaceAll(name, "_vti_", "_vti-");
    if (name.starts_with("~$"))
        name.replace(1, 1, rep);
    if (IsReserved(profile, name, bForRename))
        name.insert(std::min(name.find('.'), name.size()), rep);
    return name;
}

// A stem's lengths at each place it may be cut, in the units a proposal must fit.
class CStemCuts {
public:
    CStemCuts(const DESTPROFILE& profile, std::string_view stem)
        : m_stem(stem)
        , m_breaks(GetUtf8CharacterBreaks(stem))
    {
        m_name.push_back(0);
        m_path.push_back(0);
        for (std::size_t i = 1; i < m_breaks.size(); ++i) {
            const std::string_view piece = stem.substr(std::size_t(m_breaks[i - 1]), std::size_t(m_breaks[i] - m_breaks[i - 1]));
            m_name.push_back(m_name.back() + CountUnits(piece, profile.nNameUnit));
            m_path.push_back(m_path.back() + CountUnits(piece, profile.nPathUnit));
        }
    }

    // The longest start of the stem, ending between two characters, that leaves the name within
    // all three bounds with `tail` after it; empty when not even one character does.
    std::string_view Within(UINT nNameRoom, UINT nPathRoom, UINT nByteRoom) const
    {
        std::size_t nBest = 0;
        std::size_t nLow = 1;
        std::size_t nHigh = m_breaks.size() - 1;
        // The three lengths grow with the cut, so the last that fits is found by halving.
        while (nLow <= nHigh) {
            const std::size_t nMiddle = (nLow + nHigh) / 2;
            if (m_name[nMiddle] <= nNameRoom && m_path[nMiddle] <= nPathRoom && UINT(m_breaks[nMiddle]) <= nByteRoom) {
                nBest = nMiddle;
                nLow = nMiddle + 1;
            } else {
                nHigh = nMiddle - 1;
            }
        }
        return m_stem.substr(0, std::size_t(m_breaks[nBest]));
    }

private:
    std::string_view m_stem;
    std::vector<int> m_breaks;
    std::vector<UINT> m_name; // per break, the units of the stem before it
    std::vector<UINT> m_path;
};

UINT Room(UINT nBound, UINT nUsed)
{
    return nBound > nUsed ? nBound - nUsed : 0;
}

std::string ExtensionOf(const std::string& name, BOOL bFolder)
{
    return bFolder ? std::string() : std::string(GetNameExtension(CString(std::string_view(name))));
}

} // namespace

UINT CountUnits(std::string_view text, LENGTHUNIT nUnit)
{
    UINT nLength = 0;
    return MeasureText(text, nUnit, nLength) ? nLength : UINT(text.size());
}

std::string GetDestinationNameKey(const DESTPROFILE& profile, std::string_view name)
{
    std::string key = GetTwinKey(profile, name);
    if (!key.empty())
        return key;
    key.reserve(name.size() + 1);
    key += chBytesKey;
    key += name;
    return key;
}

CString GetNameReplacement(const DESTPROFILE& profile, const CString& strReplacement)
{
    const std::string_view rep(strReplacement);
    const auto bytes = reinterpret_cast<const uint8_t*>(rep.data());
    int32_t index = 0;
    UChar32 code = -1;
    if (!rep.empty())
        U8_NEXT(bytes, index, int32_t(rep.size()), code);
    const BOOL bOneCharacter = code >= 0 && index == int32_t(rep.size());
    if (!bOneCharacter || code == '.' || code == ' ' || IsRefusedCode(profile, code, TRUE)
        || !FindDestinationNameFault(profile, UINT(-1), "a" + strReplacement + "a").IsEmpty())
        return "_";
    return strReplacement;
}

CString MendDestinationName(const DESTPROFILE& profile, const CString& strName, BOOL bForRename, const CString& strReplacement)
{
    const std::string rep(GetNameReplacement(profile, strReplacement));
    std::string name = ReplaceRefused(profile, std::string_view(strName), profile.bNeedsUtf8 || bForRename, bForRename, rep);
    name = DropDotsAndSpaces(profile, std::move(name), bForRename);
    if (name.empty())
        name = rep;
    name = Unreserve(profile, std::move(name), bForRename, rep);
    return CString(std::string_view(name));
}

CString FindDestinationNameFault(const DESTPROFILE& profile, UINT nLimit, const CString& strName)
{
    if (strName.IsEmpty())
        return "The name is empty";
    std::vector<NAMEPROBLEM> problems;
    CheckName(profile, nLimit, std::string_view(strName), problems);
    if (!problems.empty())
        return DescribeProblem(profile, problems.front());
    if (strName.GetLength() > MAX_NAME_LENGTH)
        return "The name is too long for this file system";
    int nCaret = 0;
    // The message's first line says it.
    const std::string fault(FindNameFault(strName, nCaret));
    return CString(std::string_view(fault).substr(0, fault.find('\n')));
}

UINT GetNameSlack(const DESTPROFILE& profile, const CString& strName, BOOL bFolder)
{
    const std::string name(strName);
    const std::string extension = ExtensionOf(name, bFolder);
    const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    const std::vector<int> breaks = GetUtf8CharacterBreaks(stem);
    if (breaks.size() < 2)
        return 0;
    return CountUnits(stem.substr(std::size_t(breaks[1])), profile.nPathUnit);
}

void ProposeFolderNames(const DESTPROFILE& profile, UINT nLimit, const std::vector<CString>& existing, std::vector<FIXNAME>& names,
                        const CString& strReplacement)
{
    // The keys the folder will hold once the renames are made: first those it keeps.
    std::unordered_map<std::string, int> mapKept;
    std::unordered_map<std::string, int> mapOld;
    std::vector<std::string> oldKeys;
    for (const CString& strName : existing)
        if (strName != "." && strName != "..")
            ++mapKept[GetDestinationNameKey(profile, std::string_view(strName))];
    for (FIXNAME& name : names) {
        name.strNewName.Empty();
        name.strReason.Empty();
        oldKeys.push_back(GetDestinationNameKey(profile, std::string_view(name.strOldName)));
        ++mapOld[oldKeys.back()];
    }
    // A listed name to fix is not kept as it is; one the listing missed is held by its old key.
    for (const auto& [key, nCount] : mapOld)
        if (const auto it = mapKept.find(key); it != mapKept.end())
            it->second = std::max(0, it->second - nCount);

    const auto isFree = [&](std::size_t nName, const std::string& key) {
        if (const auto it = mapKept.find(key); it != mapKept.end() && it->second > 0)
            return false;
        // Another name to fix still has it until it is renamed, which may come later.
        if (key == oldKeys[nName])
            return true;
        const auto it = mapOld.find(key);
        return it == mapOld.end() || it->second == 0;
    };

    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t nFirst, std::size_t nSecond) {
        return CompareNaturalOrder(std::string_view(names[nFirst].strOldName), std::string_view(names[nSecond].strOldName)) < 0;
    });
    std::unordered_map<std::string, ULONGLONG> mapNextCopy;
    for (const std::size_t nName : order) {
        FIXNAME& fix = names[nName];
        const UINT nPathBound = fix.nMaxUnits != 0 ? fix.nMaxUnits : UINT(-1);
        const auto fits = [&](const CString& strName) {
            return CountUnits(std::string_view(strName), profile.nPathUnit) <= nPathBound
                && FindDestinationNameFault(profile, nLimit, strName).IsEmpty();
        };
        // A name with no problem of its own that is free stays: the first of twins.
        const CString strMended = MendDestinationName(profile, fix.strOldName, FALSE, strReplacement);
        if (strMended == fix.strOldName && isFree(nName, oldKeys[nName])
            && CountUnits(std::string_view(fix.strOldName), profile.nPathUnit) <= nPathBound) {
            std::vector<NAMEPROBLEM> problems;
            CheckName(profile, nLimit, std::string_view(fix.strOldName), problems);
            if (problems.empty()) {
                ++mapKept[oldKeys[nName]];
                continue;
            }
        }
        const std::string base(MendDestinationName(profile, fix.strOldName, TRUE, strReplacement));
        const std::string extension = ExtensionOf(base, fix.bFolder);
        const std::string_view stem = std::string_view(base).substr(0, base.size() - extension.size());
        const CStemCuts cuts(profile, stem);
        CString strFound;
        for (int nDigits = 0; nDigits <= nMaxCopyDigits && strFound.IsEmpty(); ++nDigits) {
            const ULONGLONG nFirst = GetFirstCopyOfWidth(nDigits);
            const std::string tail = GetCopySuffix(nFirst) + extension;
            const std::string_view cut = cuts.Within(Room(nLimit, CountUnits(tail, profile.nNameUnit)), Room(nPathBound, CountUnits(tail, profile.nPathUnit)),
                                                     Room(MAX_NAME_LENGTH, UINT(tail.size())));
            if (cut.empty()) {
                // Cutting the extension instead would change what the file is.
                if (nDigits == 0 && !extension.empty())
                    fix.strReason = "The extension " + CString(std::string_view(extension)) + " alone leaves no room for a name within the limit";
                break;
            }
            // Only a stem that was cut loses what it now ends in.
            const std::string kept(cut.size() < stem.size() ? TrimCutStem(cut) : cut);
            const CString strFirst(std::string_view(kept + tail));
            // What a rule refuses depends on the stem, which every copy number of one width shares.
            if (!fits(strFirst))
                continue;
            ULONGLONG& nNext = mapNextCopy[GetDestinationNameKey(profile, std::string_view(strFirst))];
            for (nNext = std::max(nNext, nFirst); nNext <= GetLastCopyOfWidth(nDigits); ++nNext) {
                const CString strCandidate(std::string_view(kept + GetCopySuffix(nNext) + extension));
                if (isFree(nName, GetDestinationNameKey(profile, std::string_view(strCandidate))) && fits(strCandidate)) {
                    ++nNext;
                    strFound = strCandidate;
                    break;
                }
            }
        }
        if (strFound.IsEmpty()) {
            if (fix.strReason.IsEmpty())
                fix.strReason = "No name within the limit is free in this folder";
            continue;
        }
        ++mapKept[GetDestinationNameKey(profile, std::string_view(strFound))];
        if (strFound != fix.strOldName)
            fix.strNewName = strFound;
    }
}
