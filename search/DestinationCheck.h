#pragma once

// A tree checked for a destination: one walk that gives every file and folder the destination
// will refuse, once per problem, in the walk's order (twins once their folder's listing has
// ended), with no system call beyond the listings. With the plain byte check, the rows are those
// of the long-name search itself.

#include "search/Destination.h"
#include "search/LongNameSearch.h"

#include <functional>
#include <string>
#include <unordered_map>

// One file or folder and one of its problems.
struct CHECKROW {
    CString strName;
    BOOL bFolder;
    CString strFolder; // the folder it was listed in, ending in a separator
    FILE_ID_INFO folderId;
    UINT nLength; // the figure the Length column shows: the problem's, or the name's length
    LENGTHUNIT nLengthUnit; // of nLength: the profile's, or bytes for a name that is not UTF-8
    NAMEPROBLEM problem;
};

using CHECKROWSINK = std::function<void(const CHECKROW& row)>;

class CDestinationCheck : public CFoundFileSink {
public:
    // `lpszRoot` is the starting folder as the walk is given it, absolute; `lpszInto` the
    // destination folder that stands for it, for a profile with a path limit.
    CDestinationCheck(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto, CHECKROWSINK onRow);

    // Walks the tree; FALSE when the starting folder could not be listed.
    BOOL Run(BOOL* pbStopped = nullptr);

    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override;
    void OnEntry(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override;
    void OnListingEnd(LPCTSTR lpszFolder) override;

private:
    // A listing the walk is in: a folder's, and those of the folders above it, whose listings
    // go on once the walk comes back from a subfolder.
    struct CListing {
        CString strFolder;
        UINT nPathLength; // of the folder in the destination, its separator included
        // The first name with each twin key met so far.
        struct CFirstName {
            CString strName;
            BOOL bFolder;
            BOOL bReported;
        };
        std::unordered_map<std::string, CFirstName> names;
        std::vector<CHECKROW> twins; // reported at the listing's end
    };

    CListing& ListingOf(LPCTSTR lpszFolder);
    UINT PathLengthOf(LPCTSTR lpszFolder) const;
    void Report(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, const NAMEPROBLEM& problem);

    const DESTPROFILE& m_profile;
    UINT m_nLimit;
    CString m_strRoot;
    CString m_strInto;
    CHECKROWSINK m_onRow;
    std::vector<CListing> m_listings; // the deepest last
};

// "C:\Projects\" for the destination folder typed "C:\Projects" or "C:\Projects\": as typed,
// ending in the profile's separator (or the other one, where the person typed that).
CString GetDestinationPrefix(const DESTPROFILE& profile, LPCTSTR lpszInto);
