#pragma once

// A name that fits a byte limit, made from a longer one, for the user to accept or change.

#include "platform/mfc/cstring.h"

#include <functional>
#include <string>
#include <string_view>

// The name's extension, dot included, which tells what the file is and is never cut: its last
// dot part when that is 1 to 8 bytes with no space, with the run of type parts before it
// (".d.ts", ".min.js", ".test.ts.template"). A type part is 1 to 4 ASCII letters and digits, or
// one of a few longer ones (bundle, config, module, service, stories, template, worker), holding
// a letter, in one case, and no version or episode (one letter then digits: "v2", "S01"); the
// run stops at the first part that is not one, so that numbers, versions and capitalised words
// stay in the stem ("report.2023.final.txt" has ".txt", "v1.2.3.zip" ".zip", "John.Doe.pdf"
// ".pdf"). Before a compressor's suffix any part that could be a last one joins (".sqlite.gz").
// The name's first part is never in it: a dot that starts the name starts no extension.
CString GetNameExtension(const CString& strName);

// The copy numbers of one width of digits: none (1), one digit (2 to 9), two (10 to 99), and so on.
ULONGLONG GetFirstCopyOfWidth(int nDigits);
ULONGLONG GetLastCopyOfWidth(int nDigits);
// " (2)" for 2, nothing for 1.
std::string GetCopySuffix(ULONGLONG nCopy);
// A cut stem without the spaces and dots it now ends in, which would look like a mistake or be
// dropped by Windows at the end of a name; the stem itself when nothing else is left.
std::string_view TrimCutStem(std::string_view stem);

// Where the search for a free name starts within each width of copy number, and where it left
// off: the caller's memory, by the name that starts that width (the stem cut for it, the width's
// first copy number and the extension). For a caller that shortens many like names against
// names that only grow in number, so that a name passed once is not tried again.
using NEXTCOPYNUMBER = std::function<ULONGLONG&(const CString& strFirstOfWidth)>;

// `strName` shortened to at most `nLimit` bytes: its stem cut between two characters as a reader
// sees them (an emoji sequence or a letter with its accents is never split), its extension kept
// whole. A name `isTaken` says exists, or a device name Windows reserves, gets " (2)", " (3)",
// ... (any copy number that still fits) before the extension, within the limit. A name that
// already fits comes back as it is. The empty text when no name fits, with in `pstrFault` why
// when it is the extension itself that leaves no room for a character of the stem.
CString SuggestShortName(const CString& strName, UINT nLimit, const std::function<BOOL(const CString&)>& isTaken,
                         CString* pstrFault = nullptr, const NEXTCOPYNUMBER& nextCopy = nullptr);
