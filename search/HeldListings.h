#pragma once

// Folders' listings read once and held for a plan (RenamePlan.h), so that making the plan does
// not list them again: each is handed over once, and a folder not held is listed when asked.

#include "platform/mfc/cstring.h"
#include "search/RenamePlan.h"

#include <string>
#include <unordered_map>
#include <vector>

class CHeldListings {
public:
    void Hold(const CString& strFolder, BOOL bListed, std::vector<CString> names)
    {
        m_listings.insert_or_assign(std::string(strFolder), LISTING{bListed, std::move(names)});
    }

    // A FOLDERLISTER: the listing held for the folder, handed over, or one read now.
    BOOL Take(const CString& strFolder, std::vector<CString>& names)
    {
        const auto it = m_listings.find(std::string(strFolder));
        if (it == m_listings.end())
            return ListFolderNames(strFolder, names);
        const BOOL bListed = it->second.bListed;
        names = std::move(it->second.names);
        m_listings.erase(it);
        return bListed;
    }

    FOLDERLISTER GetLister()
    {
        return [this](const CString& strFolder, std::vector<CString>& names) { return Take(strFolder, names); };
    }

private:
    struct LISTING {
        BOOL bListed = FALSE;
        std::vector<CString> names;
    };
    std::unordered_map<std::string, LISTING> m_listings;
};
