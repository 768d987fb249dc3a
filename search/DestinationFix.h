#pragma once

// New names a destination takes, for the names its check refuses: each problem of a name mended
// (a refused character replaced, a reserved name given a suffix before its extension, trailing
// dots and spaces dropped, bytes that are not UTF-8 replaced), the name cut to its limit at whole
// characters in the destination's units, and twins and like names told apart by copy numbers, each
// proposal unique in its folder as the destination compares names. Nothing here reads the disk.

#include "search/Destination.h"

#include <string>
#include <string_view>
#include <vector>

// A text's length in a unit, or in bytes where it cannot be counted in that one (not UTF-8).
UINT CountUnits(std::string_view text, LENGTHUNIT nUnit);

// The key under which a destination tells the names of one folder apart: the twin key where it
// merges names, otherwise (and for a name that is not UTF-8) the bytes themselves.
std::string GetDestinationNameKey(const DESTPROFILE& profile, std::string_view name);

// What stands for a refused character: `strReplacement` when it is one character that the
// destination and a rename both take inside a name, otherwise "_".
CString GetNameReplacement(const DESTPROFILE& profile, const CString& strReplacement);

// The name with each problem of its own mended, its length aside. With bForRename the rename's own
// rules (RenameRules.h: its refused characters, a trailing dot or space, a device name) are kept
// too, and bytes that are not UTF-8 replaced whatever the destination, for a name that is renamed
// anyway.
CString MendDestinationName(const DESTPROFILE& profile, const CString& strName, BOOL bForRename, const CString& strReplacement = "_");

// Why a name cannot be given for the destination: a problem CheckName finds, a fault a rename
// finds (FindNameFault), or more bytes than a Linux name holds; the empty text for a name that
// may be given.
CString FindDestinationNameFault(const DESTPROFILE& profile, UINT nLimit, const CString& strName);

// One name of a folder to give a name the destination takes.
struct FIXNAME {
    CString strOldName;
    BOOL bFolder;
    UINT nMaxUnits;     // the most units of the profile's path unit its paths leave it; 0: no bound but the name limit
    CString strNewName; // the proposal; empty when the name stays (it needs none, or none was found: strReason)
    CString strReason;  // why no name was found
};

// Proposes the names of `names`, which are names of the folder that holds `existing` (all its
// names, "." and ".." allowed, those of `names` included or not). A name that needs nothing keeps
// its name; the others get one that passes FindDestinationNameFault, fits nMaxUnits, and whose key
// is neither another name's the folder keeps nor another proposal's, nor any old name of `names`
// but its own, so that the renames may be made in any order. Like names take their copy numbers in
// the natural order of their old names, the first of twins keeping its name.
void ProposeFolderNames(const DESTPROFILE& profile, UINT nLimit, const std::vector<CString>& existing, std::vector<FIXNAME>& names,
                        const CString& strReplacement = "_");

// The units of the profile's path unit a name can lose at most: all but its extension and its
// first character (a folder has no extension).
UINT GetNameSlack(const DESTPROFILE& profile, const CString& strName, BOOL bFolder);
