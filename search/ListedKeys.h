#pragma once

// What a folder held when it was listed, by collision key (RenamePlan.h): for the many names
// asked of one folder, whether a file system may find any of them there, without a lookup each.

#include "platform/mfc/cstring.h"

#include <string>
#include <unordered_set>
#include <vector>

class CListedKeys {
public:
    // Lists the folder (text ending in a separator) now; a folder that cannot be read rules
    // nothing out.
    explicit CListedKeys(const CString& strFolder);
    // The folder's names as listed already; bListed FALSE where it could not be read.
    CListedKeys(BOOL bListed, const std::vector<CString>& names);
    // FALSE only where the listing holds no name with the key of strName, so that neither a
    // file system that tells case apart nor one that ignores it (and normalizes) finds a file
    // by that name. A name that is no text is never ruled out, as how a target compares its
    // bytes is not known.
    BOOL MayHold(const CString& strName) const;

private:
    BOOL m_bListed = FALSE;
    std::unordered_set<std::string> m_keys;
};
