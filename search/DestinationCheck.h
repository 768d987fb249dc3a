#pragma once

// A tree checked for a destination: one walk that gives every file and folder the destination
// will refuse, once per problem, in the walk's order (twins once their folder's listing has
// ended), with no system call beyond the listings. With the plain byte check, the rows are those
// of the long-name search itself.

#include "search/Destination.h"
#include "search/LongNameSearch.h"

#include <functional>
#include <string>
#include <vector>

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
    // The folder Run walks from, for a walk made elsewhere that hands this check its entries.
    const CString& GetRoot() const { return m_paths.GetRoot(); }

    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override;
    void OnEntry(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override;
    void OnListingEnd(LPCTSTR lpszFolder) override;

private:
    // A listing the walk is in: a folder's, and those of the folders above it, whose listings
    // go on once the walk comes back from a subfolder.
    struct CListing {
        CString strFolder;
        FILE_ID_INFO folderId;
        UINT nPathLength; // of the folder in the destination, its separator included
        // Each name with a twin key, in the listing's order; the names and keys are kept in one
        // text each, which grows for the listing instead of a text a name. Twins are found once
        // the listing has ended, by sorting the keys.
        struct CNamed {
            std::size_t nName;
            std::size_t nNameLength;
            std::size_t nKey;       // nNoKey for a name not folded yet
            std::size_t nKeyLength;
            BOOL bFolder;
            BOOL bListed; // it had rows of its own problems
        };
        static constexpr std::size_t nNoKey = ~std::size_t(0);
        std::vector<CNamed> named;
        BOOL bAnyUnfolded = FALSE;
        std::string strNames;
        std::string strKeys;
    };

    CListing& ListingOf(LPCTSTR lpszFolder, const FILE_ID_INFO& folderId);
    // The rows of the twins of a listing that has ended, in the order the second name of each
    // pair was met, the first name of a key before its first twin.
    void ReportTwins(CListing& listing);
    // Folds the names not folded yet that another name may be a twin of.
    void FoldWherePaired(CListing& listing);
    void Report(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, const NAMEPROBLEM& problem,
                BOOL bFirstOfEntry);

protected:
    // Each row as it is found; by default a CHECKROW for the sink. The texts last for the call.
    virtual void OnRow(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, UINT nLength,
                       LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem, BOOL bFirstOfEntry);

private:
    const DESTPROFILE& m_profile;
    UINT m_nLimit;
    CDestinationPaths m_paths;
    CHECKROWSINK m_onRow;
    std::vector<CListing> m_listings; // the deepest last; those past m_nListings have ended
    std::size_t m_nListings = 0;
    // For the sorts at a listing's end, kept for their memory.
    std::vector<std::pair<std::size_t, std::size_t>> m_sorted;
    std::vector<std::size_t> m_firstOf;
    std::vector<NAMEPROBLEM> m_problems; // of the entry checked, kept for its memory
};

// "C:\Projects\" for the destination folder typed "C:\Projects" or "C:\Projects\": as typed,
// ending in the profile's separator (or the other one, where the person typed that).
CString GetDestinationPrefix(const DESTPROFILE& profile, LPCTSTR lpszInto);
