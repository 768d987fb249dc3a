#pragma once

// A name that fits a byte limit, made from a longer one, for the user to accept or change.

#include "platform/mfc/cstring.h"

#include <functional>

// The name's extension, dot included: its last dot part when that is short and holds no space,
// with the part before it too for a compressed archive (".tar.gz", ".csv.xz"); empty when the
// name has none. A dot that starts the name starts no extension.
CString GetNameExtension(const CString& strName);

// `strName` shortened to at most `nLimit` bytes: its stem cut between two characters as a reader
// sees them (an emoji sequence or a letter with its accents is never split), the
// extension kept when a stem of one byte or more still fits beside it. A name `isTaken` says
// exists, or a device name Windows reserves, gets " (2)", " (3)", ... before the extension,
// still within the limit. A name that already fits comes back as it is; the empty text when
// no name fits.
CString SuggestShortName(const CString& strName, UINT nLimit, const std::function<BOOL(const CString&)>& isTaken);
