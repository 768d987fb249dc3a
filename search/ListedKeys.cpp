/*
 * Reduces one folder listing to a set of collision keys, which MayHold then consults without
 * reading the disk again.
 */
#include "search/ListedKeys.h"

#include "search/RenamePlan.h"

#include <vector>

CListedKeys::CListedKeys(const CString& strFolder)
{
    std::vector<CString> names;
    const BOOL bListed = ListFolderNames(strFolder, names);
    *this = CListedKeys(bListed, names);
}

CListedKeys::CListedKeys(BOOL bListed, const std::vector<CString>& names)
    : m_bListed(bListed)
{
    if (!m_bListed)
        return;
    // Names sharing a key collapse into one entry, enough for a yes or no.
    m_keys.reserve(names.size());
    for (const CString& strName : names)
        m_keys.emplace(LPCSTR(GetNameCollisionKey(strName)));
}

BOOL CListedKeys::MayHold(const CString& strName) const
{
    if (!m_bListed)
        return TRUE;
    const CString strKey = GetNameCollisionKey(strName);
    // Must precede the lookup, where a miss would rule the name out.
    if (IsNotTextKey(std::string_view(strKey)))
        return TRUE;
    return m_keys.contains(std::string(LPCSTR(strKey))) ? TRUE : FALSE;
}
