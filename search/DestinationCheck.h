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
    BOOL bFirstOfEntry; // the entry's first row: counting these counts the files and folders
};

using CHECKROWSINK = std::function<void(const CHECKROW& row)>;

// How long paths are where a tree goes: the starting folder stands for the destination folder,
// and a path there is that folder followed by the path below the start, in the destination's
// separator and units.
class CDestinationPaths {
public:
    // `lpszRoot` is the starting folder as the walk is given it, absolute.
    CDestinationPaths(const DESTPROFILE& profile, LPCTSTR lpszRoot, LPCTSTR lpszInto);
    // The length of a folder the walk listed (its path ending in a separator) in the destination,
    // its separator included; 0 when it is not valid UTF-8 where the unit needs it.
    UINT MeasureFolder(LPCTSTR lpszFolder) const;
    const CString& GetRoot() const { return m_strRoot; }

private:
    const DESTPROFILE& m_profile;
    CString m_strRoot; // ending in a separator
    CString m_strInto; // the destination folder, ending in its separator
};

// A problem of an entry looked at again once it has another name or its folder another path:
// whether it still holds, with its figure as it is now. Twins are found again against the other
// name the problem names (its detail).
BOOL RecheckProblem(const DESTPROFILE& profile, UINT nLimit, const CDestinationPaths& paths, LPCTSTR lpszFolder,
                    LPCTSTR lpszName, BOOL bFolder, NAMEPROBLEM& problem);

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
        // The first name with each twin key met so far, kept in `strNames` as most names have no
        // twin: one text grows for the listing instead of a text each.
        struct CFirstName {
            std::size_t nName;
            std::size_t nNameLength;
            BOOL bFolder;
            BOOL bReported;
            BOOL bListed; // it had rows of its own problems before it had a twin
        };
        std::unordered_map<std::string, CFirstName> names;
        std::string strNames;
        std::vector<CHECKROW> twins; // reported at the listing's end
    };

    CListing& ListingOf(LPCTSTR lpszFolder);
    void Report(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, const NAMEPROBLEM& problem,
                BOOL bFirstOfEntry);

    const DESTPROFILE& m_profile;
    UINT m_nLimit;
    CDestinationPaths m_paths;
    CHECKROWSINK m_onRow;
    std::vector<CListing> m_listings; // the deepest last
};

// "C:\Projects\" for the destination folder typed "C:\Projects" or "C:\Projects\": as typed,
// ending in the profile's separator (or the other one, where the person typed that).
CString GetDestinationPrefix(const DESTPROFILE& profile, LPCTSTR lpszInto);
