#pragma once

// Where files are going, and what each destination refuses: the profiles a tree is checked for,
// and the checks of one name, of one folder's names together, and of a path as the destination
// counts it. Profiles are data; nothing here reads the disk.
//
// Names are the bytes the file system holds, read as UTF-8: a destination that stores Unicode
// cannot take a name that is not valid UTF-8, which is then a problem of its own, reported alone,
// as its other figures cannot be counted in the destination's units.

#include "platform/mfc/cstring.h"

#include <string_view>
#include <vector>

// How a length is counted.
enum LENGTHUNIT {
    luBytes,      // bytes of UTF-8
    luUtf16,      // UTF-16 code units: a character outside the BMP, as most emoji, counts 2
    luCharacters, // code points: an emoji counts 1
};

// Which names of one folder a destination takes for one name.
enum TWINRULE {
    twNone,
    twCase,                 // equal ignoring case (Unicode's full case folding)
    twCaseAndNormalization, // equal ignoring case and Unicode normalization
};

// What a destination refuses, and why a name or path will not get there.
enum PROBLEMKIND {
    pkNameTooLong,
    pkPathTooLong,
    pkRefusedCharacter,
    pkReservedName,
    pkDotOrSpace,
    pkSameNameIgnoringCase,
    pkSameNameAfterNormalization,
    pkNotUtf8,
};

// Which reserved names a destination refuses.
enum RESERVEDNAMES {
    rnNone,
    rnWindows,  // CON PRN AUX NUL COM1-9 LPT1-9 and COM¹²³ LPT¹²³, with any extension
    rnOneDrive, // CON PRN AUX NUL COM0-9 LPT0-9 with any extension, .lock, desktop.ini, _vti_, ~$...
};

struct DESTPROFILE {
    LPCTSTR lpszKey;   // on the command line: bytes, windows, onedrive, fat, encrypted, mac
    LPCTSTR lpszTitle; // in the dialog's "Check for" choice
    LPCTSTR lpszShort; // in a problem's words: "OneDrive takes 400"
    LENGTHUNIT nNameUnit;
    UINT nNameLimit; // 0: the limit is the person's alone
    // Paths: none when nFilePathLimit is 0. A path is the destination folder as typed, then the
    // names below the starting folder, joined by chSeparator.
    LENGTHUNIT nPathUnit;
    UINT nFilePathLimit;
    UINT nFolderPathLimit;
    char chSeparator;
    LPCTSTR lpszDefaultInto; // the destination folder offered at first
    LPCTSTR lpszRefused;     // characters refused besides the control characters
    UINT nFirstAllowed;      // code points below this are refused (1 refuses none but NUL, which no name holds)
    RESERVEDNAMES nReserved;
    BOOL bRefusesTrailingDot;
    BOOL bRefusesTrailingSpace;
    BOOL bRefusesLeadingSpace;
    BOOL bDropsTrailingDots; // the driver drops them, so "a." and "a" are one name
    TWINRULE nTwins;
    BOOL bNeedsUtf8;
    // The files only, as the plain byte check has always listed; otherwise folders too.
    BOOL bFilesOnly;
};

// Every profile, the plain byte check first.
const std::vector<DESTPROFILE>& GetDestinationProfiles();
// The profile of a command-line key, or nullptr.
const DESTPROFILE* FindDestinationProfile(LPCTSTR lpszKey);

// The problem's name on the command line and in exported files: name-too-long, ...
LPCTSTR GetProblemKey(PROBLEMKIND nKind);
// The unit's name as a person reads it beside a limit: "bytes", "UTF-16 units", "characters".
LPCTSTR GetUnitName(LENGTHUNIT nUnit);

// One problem of one file or folder.
struct NAMEPROBLEM {
    PROBLEMKIND nKind;
    UINT nFigure;      // the length the problem is about, or 0
    UINT nLimit;       // the limit it passes, or 0
    LENGTHUNIT nUnit;  // of the figure and the limit
    CString strDetail; // the character refused, the other name of a twin, ...
};

// The length of a text in a unit; FALSE for a text that is not valid UTF-8 in a unit that
// needs it (bytes always count).
BOOL MeasureText(std::string_view text, LENGTHUNIT nUnit, UINT& nLength);

// What one pass over a name's bytes tells, so that a walk reads each name once for every check.
struct NAMEFACTS {
    BOOL bUtf8;
    BOOL bAscii;
    UINT nBytes;
    UINT nUtf16;      // 0 when not valid UTF-8
    UINT nCharacters; // 0 when not valid UTF-8
};
NAMEFACTS ScanName(std::string_view name);
// As MeasureText, from the facts of the text.
BOOL MeasureText(const NAMEFACTS& facts, LENGTHUNIT nUnit, UINT& nLength);

// The problems of one name of its own (not its path, not its twins). `nLimit` is the name
// limit in the profile's unit.
void CheckName(const DESTPROFILE& profile, UINT nLimit, std::string_view name, std::vector<NAMEPROBLEM>& problems);
void CheckName(const DESTPROFILE& profile, UINT nLimit, std::string_view name, const NAMEFACTS& facts,
               std::vector<NAMEPROBLEM>& problems);

// The problem of a path of `nLength` in the profile's path unit, if it passes the limit for a
// file or a folder.
BOOL CheckPathLength(const DESTPROFILE& profile, UINT nLength, BOOL bFolder, NAMEPROBLEM& problem);

// The key under which a destination takes names for one: names of one folder with equal keys
// are twins. Empty for a name that is not valid UTF-8 (reported on its own).
std::string GetTwinKey(const DESTPROFILE& profile, std::string_view name);
// Appends the key to `key` instead; FALSE, appending nothing, where GetTwinKey gives none.
BOOL AppendTwinKey(const DESTPROFILE& profile, std::string_view name, const NAMEFACTS& facts, std::string& key);
// For a profile whose twins differ in case alone: a number that names with one twin key share,
// found without folding them. Their ASCII bytes other than letters are the same, as case folding
// neither makes nor changes such a byte.
std::size_t GetCaseTwinSignature(const DESTPROFILE& profile, std::string_view name);
// For a profile that ignores normalization too: whether two twins differ only in normalization
// (then they are twins after normalization; otherwise they differ in case).
BOOL DifferOnlyInNormalization(std::string_view first, std::string_view second);

// A problem in words a person understands: "path is 431 characters; OneDrive takes 400".
CString DescribeProblem(const DESTPROFILE& profile, const NAMEPROBLEM& problem);
// The message for a new name the destination refuses, `strWhy` in words.
CString DescribeRefusal(const DESTPROFILE& profile, const CString& strWhy);
