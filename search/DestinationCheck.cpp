#include "search/DestinationCheck.h"

#include <cstring>
#include <utility>

CString GetDestinationPrefix(const DESTPROFILE& profile, LPCTSTR lpszInto)
{
    CString strPrefix(lpszInto);
    if (!strPrefix.IsEmpty()) {
        const char chLast = strPrefix.GetAt(strPrefix.GetLength() - 1);
        if (chLast != '/' && chLast != '\\')
            strPrefix += profile.chSeparator;
    }
    return strPrefix;
}

CDestinationPaths::CDestinationPaths(const DESTPROFILE& profile, LPCTSTR lpszRoot, LPCTSTR lpszInto)
    : m_profile(profile)
    , m_strRoot(lpszRoot)
    , m_strInto(GetDestinationPrefix(profile, lpszInto))
{
    if (!m_strRoot.IsEmpty() && m_strRoot.GetAt(m_strRoot.GetLength() - 1) != '/')
        m_strRoot += '/';
}

UINT CDestinationPaths::MeasureFolder(LPCTSTR lpszFolder) const
{
    // Below the starting folder, in the destination's separator; a folder outside it (reached
    // through a link the listing resolved) counts from its own path.
    std::string below(lpszFolder);
    const std::string root(m_strRoot);
    below = below.starts_with(root) ? below.substr(root.size()) : below;
    if (m_profile.chSeparator != '/')
        for (char& ch : below)
            ch = ch == '/' ? m_profile.chSeparator : ch;
    UINT nLength = 0;
    return MeasureText(std::string(m_strInto) + below, m_profile.nPathUnit, nLength) ? nLength : 0;
}

BOOL RecheckProblem(const DESTPROFILE& profile, UINT nLimit, const CDestinationPaths& paths, LPCTSTR lpszFolder,
                    LPCTSTR lpszName, BOOL bFolder, NAMEPROBLEM& problem)
{
    const std::string_view name(lpszName);
    switch (problem.nKind) {
    case pkNameTooLong:
        if (!MeasureText(name, problem.nUnit, problem.nFigure))
            return TRUE;
        return problem.nFigure > problem.nLimit;
    case pkPathTooLong: {
        UINT nNameLength = 0;
        if (!MeasureText(name, profile.nPathUnit, nNameLength))
            return TRUE;
        NAMEPROBLEM now{};
        const UINT nLength = paths.MeasureFolder(lpszFolder) + nNameLength;
        const BOOL bHolds = CheckPathLength(profile, nLength, bFolder, now);
        problem.nFigure = nLength;
        return bHolds;
    }
    case pkSameNameIgnoringCase:
    case pkSameNameAfterNormalization: {
        const std::string key = GetTwinKey(profile, name);
        return !key.empty() && key == GetTwinKey(profile, std::string_view(problem.strDetail));
    }
    case pkRefusedCharacter:
    case pkReservedName:
    case pkDotOrSpace:
    case pkNotUtf8:
        break;
    }
    std::vector<NAMEPROBLEM> problems;
    CheckName(profile, nLimit, name, problems);
    for (const NAMEPROBLEM& now : problems)
        if (now.nKind == problem.nKind) {
            problem = now;
            return TRUE;
        }
    return FALSE;
}

CDestinationCheck::CDestinationCheck(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto,
                                     CHECKROWSINK onRow)
    : m_profile(profile)
    , m_nLimit(nLimit)
    , m_paths(profile, lpszRoot, lpszInto)
    , m_onRow(std::move(onRow))
{
}

BOOL CDestinationCheck::Run(BOOL* pbStopped)
{
    if (m_profile.bFilesOnly)
        return SearchFolderTree(m_paths.GetRoot(), m_nLimit, *this, pbStopped);
    return ListFolderTree(m_paths.GetRoot(), *this, pbStopped);
}

void CDestinationCheck::OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId)
{
    // The plain byte check: the long-name search's own rows.
    Report(lpszName, FALSE, lpszFolder, folderId, {pkNameTooLong, UINT(nLength), m_nLimit, luBytes, CString()}, TRUE);
}

CDestinationCheck::CListing& CDestinationCheck::ListingOf(LPCTSTR lpszFolder)
{
    // A listing's entries come before and after those of its subfolders, whose listings have
    // ended by then.
    if (m_listings.empty() || m_listings.back().strFolder != lpszFolder)
        m_listings.push_back({lpszFolder, m_profile.nFilePathLimit != 0 ? m_paths.MeasureFolder(lpszFolder) : 0, {}, {}, {}});
    return m_listings.back();
}

void CDestinationCheck::OnEntry(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId)
{
    CListing& listing = ListingOf(lpszFolder);
    const std::string_view name(lpszName);
    std::vector<NAMEPROBLEM> problems;
    CheckName(m_profile, m_nLimit, name, problems);
    BOOL bValid = TRUE;
    BOOL bListed = FALSE;
    for (const NAMEPROBLEM& problem : problems) {
        bValid = bValid && problem.nKind != pkNotUtf8;
        Report(lpszName, bFolder, lpszFolder, folderId, problem, !bListed);
        bListed = TRUE;
    }
    if (!bValid)
        return;
    UINT nNameLength = 0;
    if (m_profile.nFilePathLimit != 0 && MeasureText(name, m_profile.nPathUnit, nNameLength)) {
        NAMEPROBLEM problem{};
        if (CheckPathLength(m_profile, listing.nPathLength + nNameLength, bFolder, problem)) {
            Report(lpszName, bFolder, lpszFolder, folderId, problem, !bListed);
            bListed = TRUE;
        }
    }
    std::string key = GetTwinKey(m_profile, name);
    if (key.empty())
        return;
    const auto [it, bFirst] = listing.names.try_emplace(std::move(key), CListing::CFirstName{listing.strNames.size(), name.size(), bFolder, FALSE, bListed});
    if (bFirst) {
        listing.strNames += name;
        return;
    }
    // Each name of a pair is a row of its own that names the other; the first is listed once.
    CListing::CFirstName& first = it->second;
    const CString strFirst(listing.strNames.data() + first.nName, int(first.nNameLength));
    const PROBLEMKIND nKind = m_profile.nTwins == twCaseAndNormalization && DifferOnlyInNormalization(std::string_view(strFirst), name)
        ? pkSameNameAfterNormalization
        : pkSameNameIgnoringCase;
    if (!first.bReported) {
        first.bReported = TRUE;
        listing.twins.push_back({strFirst, first.bFolder, lpszFolder, folderId, 0, luBytes, {nKind, 0, 0, luBytes, lpszName}, !first.bListed});
    }
    listing.twins.push_back({lpszName, bFolder, lpszFolder, folderId, 0, luBytes, {nKind, 0, 0, luBytes, strFirst}, !bListed});
}

void CDestinationCheck::OnListingEnd(LPCTSTR lpszFolder)
{
    if (m_listings.empty() || m_listings.back().strFolder != lpszFolder)
        return;
    for (const CHECKROW& twin : m_listings.back().twins)
        Report(twin.strName, twin.bFolder, twin.strFolder, twin.folderId, twin.problem, twin.bFirstOfEntry);
    m_listings.pop_back();
}

void CDestinationCheck::Report(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId,
                               const NAMEPROBLEM& problem, BOOL bFirstOfEntry)
{
    UINT nLength = problem.nFigure;
    LENGTHUNIT nUnit = problem.nUnit;
    if (problem.nLimit == 0) {
        nUnit = m_profile.nNameUnit;
        if (!MeasureText(lpszName, nUnit, nLength)) {
            nUnit = luBytes;
            nLength = UINT(std::strlen(lpszName));
        }
    }
    m_onRow({lpszName, bFolder, lpszFolder, folderId, nLength, nUnit, problem, bFirstOfEntry});
}
