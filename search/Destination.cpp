/*
 * Holds the destinations' rules as a table of profiles and judges names and paths by them. A name
 * is scanned once for its validity and its length in each unit, and the name check and the twin
 * key both work from those facts. Names that a destination takes for one get the same twin key; a
 * cheaper signature tells beforehand which names cannot be twins by case. The problems found are
 * plain records, which the describing functions turn into sentences with the profile's short name.
 */
#include "search/Destination.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The profiles, from what each destination documents; see README for the sources' rules.
const std::vector<DESTPROFILE> g_profiles = {
    {"bytes", "Name length in bytes", "the limit", luBytes, 0, luBytes, 0, 0, '/', "", "", 1, rnNone, FALSE, FALSE, FALSE,
     FALSE, twNone, FALSE, TRUE},
    // MAX_PATH holds the terminating NUL, and a folder leaves room for an 8.3 name in it.
    {"windows", "Windows (NTFS, Explorer, Git)", "Windows", luUtf16, 255, luUtf16, 259, 247, '\\', "C:\\Users\\me\\Documents\\",
     "<>:\"/\\|?*", 32, rnWindows, TRUE, TRUE, FALSE, FALSE, twCase, TRUE, FALSE},
    {"onedrive", "OneDrive, SharePoint", "OneDrive", luCharacters, 255, luCharacters, 400, 400, '/', "Documents/",
     "\"*:<>?/\\|", 1, rnOneDrive, TRUE, TRUE, TRUE, FALSE, twCase, TRUE, FALSE},
    {"fat", "USB drive (FAT32, exFAT)", "a USB drive", luUtf16, 255, luUtf16, 0, 0, '/', "", "\"*/:<>?\\|", 32, rnNone, FALSE,
     TRUE, FALSE, TRUE, twCase, TRUE, FALSE},
    {"encrypted", "Encrypted folder (eCryptfs, Synology, rclone crypt)", "an encrypted folder", luBytes, 143, luBytes, 0, 0,
     '/', "", "", 1, rnNone, FALSE, FALSE, FALSE, FALSE, twNone, FALSE, FALSE},
    {"mac", "Mac (APFS, HFS+)", "a Mac", luBytes, 255, luBytes, 0, 0, '/', "", "", 1, rnNone, FALSE, FALSE, FALSE, FALSE,
     twCaseAndNormalization, TRUE, FALSE},
};

// The next code point of UTF-8 text from `i`, moving `i` past it; nothing for a sequence that
// is not valid UTF-8 (overlong, a surrogate, past U+10FFFF, cut short).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The position must lie inside the text. On failure it stays where it was, so a caller that
    // wants to go on must step past the byte itself, as FindRefused does.
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t count = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the number of bytes to follow, the top bits of the code, and the
        // least code that needs this length. C3 A9 starts with 3, and 3 * 64 + 0x29 makes U+00E9.
        count = 1, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, code = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte with no lead before it, or a byte from 0xF8 up, starts no sequence.
        return std::nullopt;
    }
    if (i + count >= text.size())
        return std::nullopt;
    for (std::size_t k = 1; k <= count; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Sequences of the right shape can still be invalid: C0 80 decodes to 0, under its least of
    // 0x80; ED A0 80 gives the surrogate U+D800; F4 90 80 80 gives 0x110000.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    i += count + 1;
    return code;
}

// Most names are plain ASCII, for which every unit counts one and every check is a byte's.
bool IsAscii(std::string_view text)
{
    // Eight bytes at a time, as every name of a walk is asked.
    std::uint64_t nBits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, text.data() + i, 8);
        nBits |= nWord;
    }
    for (; i < text.size(); ++i)
        nBits |= static_cast<unsigned char>(text[i]);
    // A byte outside ASCII has its top bit set, and the ORing keeps that bit wherever the byte
    // stood. Empty text counts as ASCII.
    return (nBits & 0x8080808080808080ull) == 0;
}

char AsciiUpper(char ch)
{
    // Only a to z change, whatever the locale, so the bytes of a UTF-8 sequence pass through
    // untouched.
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

BOOL EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The device names, matched on the part before the first dot in any case.
BOOL IsDeviceStem(std::string_view stem, BOOL bZeroNumbers)
{
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (EqualsIgnoringAsciiCase(stem, device))
            return TRUE;
    // A bare "COM" or "LPT" is no device. The length test also makes sure that something is left
    // for the number.
    if (stem.size() < 4 || !(EqualsIgnoringAsciiCase(stem.substr(0, 3), "COM") || EqualsIgnoringAsciiCase(stem.substr(0, 3), "LPT")))
        return FALSE;
    const std::string_view number = stem.substr(3);
    // With bZeroNumbers COM0 and LPT0 are reserved too; without it the numbers start at 1.
    if (number.size() == 1)
        return number[0] >= (bZeroNumbers ? '0' : '1') && number[0] <= '9';
    // Windows takes the superscript digits one, two and three for devices too.
    return !bZeroNumbers && (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3");
}

BOOL IsReservedName(const DESTPROFILE& profile, std::string_view name)
{
    // Without a dot the stem is the whole name. "aux.tar.gz" is reserved through its stem "aux",
    // while "auxiliary" is not. ".lock" has an empty stem, which is why it is compared as a whole
    // below.
    const std::string_view stem = name.substr(0, name.find('.'));
    switch (profile.nReserved) {
    case rnWindows:
        return IsDeviceStem(stem, FALSE);
    case rnOneDrive:
        return IsDeviceStem(stem, TRUE) || EqualsIgnoringAsciiCase(name, ".lock") || EqualsIgnoringAsciiCase(name, "desktop.ini")
            || name.find("_vti_") != std::string_view::npos || name.starts_with("~$");
    case rnNone:
        break;
    }
    return FALSE;
}

CString CodePointText(char32_t code)
{
    CString strText;
    strText.Format("U+%04X", unsigned(code));
    return strText;
}

// The refused characters a name holds, each once, in the order met: "\":\", \"?\"".
// Which bytes a profile refuses, one table a profile, in the order of the profiles: ASCII ones
// alone, as every refused character is ASCII.
const std::vector<std::array<bool, 256>>& RefusedTables()
{
    // Built once, at the first call, and indexed like g_profiles: FindRefused uses a profile's
    // place there to pick its table.
    static const std::vector<std::array<bool, 256>> s_tables = [] {
        std::vector<std::array<bool, 256>> tables;
        for (const DESTPROFILE& profile : g_profiles) {
            std::array<bool, 256> table{};
            for (unsigned byte = 0; byte < 128; ++byte)
                table[byte] = byte < profile.nFirstAllowed || (byte != 0 && std::strchr(profile.lpszRefused, char(byte)) != nullptr);
            tables.push_back(table);
        }
        return tables;
    }();
    return s_tables;
}

// Works in two passes: a quick one over the bytes, which lets a name without refused characters
// go, and a decoding one that collects the characters for the message. With ":" and "?" refused
// and 32 the first allowed, "a:b?c:" and a tab give ":", "?", U+0009, with the second colon left
// out.
CString FindRefused(const DESTPROFILE& profile, std::string_view name)
{
    // Every refused character is ASCII: a name with none of those bytes holds none. A profile
    // that is not one of the table's (a copy) is asked byte by byte.
    const bool bKnown = &profile >= g_profiles.data() && &profile < g_profiles.data() + g_profiles.size();
    bool bAnyRefused = false;
    if (bKnown) {
        // Without a branch a byte, as nearly every name holds none.
        const std::array<bool, 256>& table = RefusedTables()[std::size_t(&profile - g_profiles.data())];
        for (const char ch : name)
            bAnyRefused |= table[static_cast<unsigned char>(ch)];
    } else {
        bAnyRefused = std::any_of(name.begin(), name.end(), [&](char ch) {
            const auto byte = static_cast<unsigned char>(ch);
            return byte < 0x80 && (byte < profile.nFirstAllowed || std::strchr(profile.lpszRefused, ch) != nullptr);
        });
    }
    if (!bAnyRefused)
        return CString();
    CString strFound;
    std::string seen;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> code = NextCodePoint(name, i);
        if (!code) {
            // A byte that is not valid UTF-8 cannot be a refused character; the search goes on at
            // the next one.
            ++i;
            continue;
        }
        const BOOL bControl = *code < profile.nFirstAllowed;
        const BOOL bListed = *code < 0x80 && *code != 0 && std::strchr(profile.lpszRefused, char(*code)) != nullptr;
        if (!bControl && !bListed)
            continue;
        const std::string one(name.substr(start, i - start));
        if (seen.find(one) != std::string::npos)
            continue;
        seen += one;
        if (!strFound.IsEmpty())
            strFound += ", ";
        strFound += bControl ? CodePointText(*code) : "\"" + CString(one) + "\"";
    }
    return strFound;
}

// An empty result for a name that is not empty means that ICU failed, and AppendTwinKey then
// reports no key. With normalization, a precomposed É and an E with a combining acute both end as
// é; without it they keep different keys.
std::string Fold(const icu::UnicodeString& text, BOOL bNormalize)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = text;
    if (bNormalize) {
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            return std::string();
        // Folded in the decomposed form, as a mark that folds may sit inside a precomposed
        // letter; composed again so that every spelling gives one key.
        folded = nfd->normalize(text, status);
        folded.foldCase();
        folded = nfc->normalize(folded, status);
    } else {
        folded.foldCase();
    }
    std::string key;
    folded.toUTF8String(key);
    return U_FAILURE(status) ? std::string() : key;
}

} // namespace

const std::vector<DESTPROFILE>& GetDestinationProfiles()
{
    return g_profiles;
}

// Matches the key exactly, case included, and gives null for an unknown one. The pointer leads
// into the table itself, which lets FindRefused use the ready-made bytes; a copy of the profile
// takes the slower way.
const DESTPROFILE* FindDestinationProfile(LPCTSTR lpszKey)
{
    for (const DESTPROFILE& profile : g_profiles)
        if (std::strcmp(profile.lpszKey, lpszKey) == 0)
            return &profile;
    return nullptr;
}

LPCTSTR GetProblemKey(PROBLEMKIND nKind)
{
    switch (nKind) {
    case pkNameTooLong:
        return "name-too-long";
    case pkPathTooLong:
        return "path-too-long";
    case pkRefusedCharacter:
        return "refused-character";
    case pkReservedName:
        return "reserved-name";
    case pkDotOrSpace:
        return "dot-or-space";
    case pkSameNameIgnoringCase:
        return "same-name-ignoring-case";
    case pkSameNameAfterNormalization:
        return "same-name-after-normalization";
    case pkNotUtf8:
        return "not-utf8";
    }
    return "";
}

LPCTSTR GetUnitName(LENGTHUNIT nUnit)
{
    switch (nUnit) {
    case luBytes:
        return "bytes";
    case luUtf16:
        return "UTF-16 units";
    case luCharacters:
        return "characters";
    }
    return "";
}

// Starts with the byte count for every unit, which is right for ASCII, and counts again only for
// other names. An "a", an "é" and an emoji past U+FFFF make 1 + 2 + 4 = 7 bytes, 1 + 1 + 2 = 4
// UTF-16 units and 3 characters.
NAMEFACTS ScanName(std::string_view name)
{
    NAMEFACTS facts{TRUE, IsAscii(name), UINT(name.size()), UINT(name.size()), UINT(name.size())};
    if (facts.bAscii)
        return facts;
    facts.nUtf16 = 0;
    facts.nCharacters = 0;
    for (std::size_t i = 0; i < name.size();) {
        const std::optional<char32_t> code = NextCodePoint(name, i);
        if (!code) {
            // The counts so far would cover only part of the name, so they go back to 0 and mean
            // nothing while bUtf8 is FALSE. The byte count still holds.
            facts.bUtf8 = FALSE;
            facts.nUtf16 = 0;
            facts.nCharacters = 0;
            break;
        }
        facts.nUtf16 += *code >= 0x10000 ? 2 : 1;
        ++facts.nCharacters;
    }
    return facts;
}

BOOL MeasureText(const NAMEFACTS& facts, LENGTHUNIT nUnit, UINT& nLength)
{
    if (nUnit == luBytes) {
        nLength = facts.nBytes;
        return TRUE;
    }
    // Without valid UTF-8 only bytes can be counted; nLength is then left as it was.
    if (!facts.bUtf8)
        return FALSE;
    nLength = nUnit == luUtf16 ? facts.nUtf16 : facts.nCharacters;
    return TRUE;
}

BOOL MeasureText(std::string_view text, LENGTHUNIT nUnit, UINT& nLength)
{
    if (nUnit == luBytes || IsAscii(text)) {
        nLength = UINT(text.size());
        return TRUE;
    }
    // Unlike the overload above, this one counts straight into nLength, so after FALSE it holds a
    // partial count that must not be used.
    nLength = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> code = NextCodePoint(text, i);
        if (!code)
            return FALSE;
        nLength += nUnit == luUtf16 && *code >= 0x10000 ? 2 : 1;
    }
    return TRUE;
}

void CheckName(const DESTPROFILE& profile, UINT nLimit, std::string_view name, std::vector<NAMEPROBLEM>& problems)
{
    CheckName(profile, nLimit, name, ScanName(name), problems);
}

// Adds its findings behind what the list already holds, at most one of each kind. The limit is the
// caller's and need not be the profile's own; a name of exactly that length passes.
void CheckName(const DESTPROFILE& profile, UINT nLimit, std::string_view name, const NAMEFACTS& facts,
               std::vector<NAMEPROBLEM>& problems)
{
    // The checks below read the name as UTF-8, so a name that is not gets this one problem and no
    // others.
    if (profile.bNeedsUtf8 && !facts.bUtf8) {
        problems.push_back({pkNotUtf8, 0, 0, luBytes, CString()});
        return;
    }
    UINT nLength = 0;
    if (MeasureText(facts, profile.nNameUnit, nLength) && nLength > nLimit)
        problems.push_back({pkNameTooLong, nLength, nLimit, profile.nNameUnit, CString()});
    // Such a profile asks for the length alone.
    if (profile.bFilesOnly)
        return;
    const CString strRefused = FindRefused(profile, name);
    if (!strRefused.IsEmpty())
        problems.push_back({pkRefusedCharacter, 0, 0, luBytes, strRefused});
    if (IsReservedName(profile, name))
        problems.push_back({pkReservedName, 0, 0, luBytes, CString()});
    // One row at most comes of these three, the first that applies: where a profile refuses both,
    // " a." is reported for its leading space and not for its dot.
    CString strWhere;
    if (profile.bRefusesLeadingSpace && name.starts_with(' '))
        strWhere = "starts with a space";
    else if (profile.bRefusesTrailingSpace && name.ends_with(' '))
        strWhere = "ends in a space";
    else if ((profile.bRefusesTrailingDot || profile.bDropsTrailingDots) && name.ends_with('.'))
        strWhere = profile.bDropsTrailingDots ? "ends in a dot, which is dropped" : "ends in a dot";
    if (!strWhere.IsEmpty())
        problems.push_back({pkDotOrSpace, 0, 0, luBytes, strWhere});
}

// The length must be counted in the profile's nPathUnit. A limit of 0 means that there is none,
// and on FALSE the problem is left untouched. For Windows a path of 250 units passes for a file,
// whose limit is 259, but not for a folder, whose limit is 247.
BOOL CheckPathLength(const DESTPROFILE& profile, UINT nLength, BOOL bFolder, NAMEPROBLEM& problem)
{
    const UINT nLimit = bFolder ? profile.nFolderPathLimit : profile.nFilePathLimit;
    if (nLimit == 0 || nLength <= nLimit)
        return FALSE;
    problem = {pkPathTooLong, nLength, nLimit, profile.nPathUnit, CString()};
    return TRUE;
}

std::string GetTwinKey(const DESTPROFILE& profile, std::string_view name)
{
    std::string key;
    AppendTwinKey(profile, name, ScanName(name), key);
    return key;
}

// Writes behind what the key already holds, so a caller can put a prefix first or pack many keys
// into one string. FALSE means that the name has no key: the profile knows no twins, the name is
// not UTF-8 or is empty, or ICU failed.
BOOL AppendTwinKey(const DESTPROFILE& profile, std::string_view name, const NAMEFACTS& facts, std::string& key)
{
    if (profile.nTwins == twNone || !facts.bUtf8)
        return FALSE;
    // Where trailing dots are dropped, "a..." and "a" are one name. The last byte left is kept
    // even if it is a dot, so ".." becomes "." and not an empty key.
    if (profile.bDropsTrailingDots)
        while (name.size() > 1 && name.back() == '.')
            name.remove_suffix(1);
    // Plain ASCII, most names, folds by its lower case alone.
    if (facts.bAscii) {
        // Only the part added here is lowered. The result must equal what ICU's folding gives, as
        // an ASCII name can be the twin of one that is not: "STRASSE" lowers to "strasse" here,
        // and "Straße" folds to the same below.
        const std::size_t nStart = key.size();
        key += name;
        for (std::size_t i = nStart; i < key.size(); ++i)
            key[i] = key[i] >= 'A' && key[i] <= 'Z' ? char(key[i] - 'A' + 'a') : key[i];
        return !name.empty();
    }
    const std::string folded = Fold(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), int32_t(name.size()))),
                                    profile.nTwins == twCaseAndNormalization);
    key += folded;
    return !folded.empty();
}

// Names that fold to the same key must get the same figure, so whatever folding can change is left
// out: ASCII letters, and all bytes from 0x80 up. This holds for case folding alone; normalization
// can also turn a character outside ASCII into punctuation, as U+037E into a semicolon.
std::size_t GetCaseTwinSignature(const DESTPROFILE& profile, std::string_view name)
{
    // Must drop the same dots as AppendTwinKey, or "a" and "a." would share a key but not a
    // signature.
    if (profile.bDropsTrailingDots)
        while (name.size() > 1 && name.back() == '.')
            name.remove_suffix(1);
    // The count, sum and exclusive or of the bytes that folding keeps as they are, eight bytes
    // at a time; equal figures only say that two names may be twins.
    constexpr std::uint64_t nOnes = 0x0101010101010101ull;
    std::uint64_t nCount = 0;
    std::uint64_t nSum = 0;
    std::uint64_t nXor = 0;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, name.data() + i, 8);
        // With the high bits cleared no byte carries into the next.
        const std::uint64_t nLower = (nWord & (0x7F * nOnes)) | (0x20 * nOnes);
        const std::uint64_t nFromA = nLower + (0x80 - 'a') * nOnes;
        const std::uint64_t nPastZ = nLower + (0x80 - 'z' - 1) * nOnes;
        // Marks the bytes to keep: ASCII and no letter. "K" (0x4B) becomes 0x6B, which gives 0x8A
        // and 0x70, from "a" on but not past "z", so it is dropped. "[" becomes 0x7B, which gives
        // 0x9A and 0x80, past "z", so it is kept.
        const std::uint64_t nKeptHigh = ~nWord & ~(nFromA & ~nPastZ) & (0x80 * nOnes);
        // Each mark is moved down to a 1 and multiplied by 0xFF, which makes a full byte of mask
        // without touching its neighbours.
        const std::uint64_t nKept = nWord & ((nKeptHigh >> 7) * 0xFF);
        // The multiplication gathers all eight marks in the top byte, which holds at most 8.
        nCount += ((nKeptHigh >> 7) * nOnes) >> 56;
        // Bytes are added in pairs of 16 bits first, since eight of them can reach 8 * 127 = 1016,
        // too much for one byte. The multiplication then gathers the four pairs in the top 16
        // bits.
        const std::uint64_t nPairs = (nKept & (0xFF * 0x0001000100010001ull)) + ((nKept >> 8) & (0xFF * 0x0001000100010001ull));
        nSum += (nPairs * 0x0001000100010001ull) >> 48;
        nXor ^= nKept;
    }
    // The rest must follow the very rule of the words above. Twins can differ in byte length, as
    // the Kelvin sign takes three bytes and "k" one, so the same dash may fall into a word in one
    // name and into the rest in the other.
    for (; i < name.size(); ++i) {
        const auto byte = std::uint64_t(static_cast<unsigned char>(name[i]));
        if (byte >= 0x80 || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'))
            continue;
        ++nCount;
        nSum += byte;
        nXor ^= byte;
    }
    // Folds the eight byte positions into one, so that the result does not depend on where in a
    // word a byte stood.
    nXor ^= nXor >> 32;
    nXor ^= nXor >> 16;
    nXor ^= nXor >> 8;
    // For "a-1.txt" and "A-1.TXT" alike the bytes kept are 0x2D, 0x31 and 0x2E: the count is 3,
    // the sum 140 and the exclusive or 0x32.
    return std::size_t((nCount << 40) ^ (nSum << 8) ^ (nXor & 0xFF));
}

// Compares the composed forms, case included: a precomposed é and an e with a combining acute give
// TRUE, but É against that same e gives FALSE. Two identical names give TRUE as well.
BOOL DifferOnlyInNormalization(std::string_view first, std::string_view second)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return FALSE;
    const auto composed = [&](std::string_view text) {
        std::string out;
        nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))), status).toUTF8String(out);
        return out;
    };
    return composed(first) == composed(second) ? TRUE : FALSE;
}

// What strDetail holds depends on the kind: the list of refused characters, the clause on the dot
// or space, or the other name of a pair of twins. A name of 260 units reads "name is 260 UTF-16
// units; Windows takes 255".
CString DescribeProblem(const DESTPROFILE& profile, const NAMEPROBLEM& problem)
{
    CString strText;
    switch (problem.nKind) {
    case pkNameTooLong:
    case pkPathTooLong:
        if (profile.bFilesOnly)
            strText.Format("name is %u bytes, over the limit of %u", problem.nFigure, problem.nLimit);
        else
            strText.Format("%s is %u %s; %s takes %u", problem.nKind == pkNameTooLong ? "name" : "path", problem.nFigure,
                           GetUnitName(problem.nUnit), profile.lpszShort, problem.nLimit);
        return strText;
    case pkRefusedCharacter:
        return "holds " + problem.strDetail + ", which " + profile.lpszShort + " refuses";
    case pkReservedName:
        return CString("a name ") + profile.lpszShort + " reserves";
    case pkDotOrSpace:
        return problem.strDetail + ", which " + profile.lpszShort + " refuses";
    case pkSameNameIgnoringCase:
        return "same name as \"" + problem.strDetail + "\" ignoring case, for " + profile.lpszShort;
    case pkSameNameAfterNormalization:
        return "same name as \"" + problem.strDetail + "\" once Unicode normalizes it, for " + profile.lpszShort;
    case pkNotUtf8:
        return CString("not valid UTF-8, which ") + profile.lpszShort + " cannot store";
    }
    return strText;
}

CString DescribeRefusal(const DESTPROFILE& profile, const CString& strWhy)
{
    std::string strWho(profile.lpszShort);
    if (!strWho.empty())
        strWho[0] = char(std::toupper(static_cast<unsigned char>(strWho[0])));
    return CString(strWho.c_str()) + " cannot take this name (" + strWhy + ").\n\nPlease choose another name.  The file has not been renamed.";
}
