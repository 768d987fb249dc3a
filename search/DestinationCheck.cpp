/*
 * Checks a folder tree against one destination profile and hands a row to a sink for each problem
 * found; it can also check a single problem again for an edited name. Run picks one of two walks,
 * which call back into the class: the files-only walk brings rows ready to report, the other
 * brings entries that are checked for name, then path, then twins. Twins can be told only when a
 * folder's listing ends, so names and their keys gather in a stack of open listings, one for each
 * depth. An entry must therefore come before the end of its own listing, and a subfolder's listing
 * must end before its parent goes on.
 */
#include "search/DestinationCheck.h"

#include <algorithm>
#include <cstring>
#include <utility>

// An empty destination stays empty, so paths then count from below the starting folder alone.
// Either slash counts as a closing one, whatever the profile's own separator: "D:/x/" gets no
// second one.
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
    // The closing '/' makes the prefix test in MeasureFolder stop at a whole name: with
    // "/home/a/", the folder "/home/ab/" is not taken to lie inside it.
    if (!m_strRoot.IsEmpty() && m_strRoot.GetAt(m_strRoot.GetLength() - 1) != '/')
        m_strRoot += '/';
}

// Callers add the entry's own length to this figure and no separator, so lpszFolder has to bring
// its closing '/'. With root "/home/a/", destination "C:\x" and separator '\', "/home/a/docs/" is
// counted as "C:\x\docs\", 10 units; a file "a.txt" there makes 15.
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

// TRUE while the problem still holds for the name given, with `problem` brought up to date in
// place. The length kinds refresh nFigure even when the answer is FALSE.
BOOL RecheckProblem(const DESTPROFILE& profile, UINT nLimit, const CDestinationPaths& paths, LPCTSTR lpszFolder,
                    LPCTSTR lpszName, BOOL bFolder, NAMEPROBLEM& problem)
{
    const std::string_view name(lpszName);
    switch (problem.nKind) {
    case pkNameTooLong:
        if (!MeasureText(name, problem.nUnit, problem.nFigure))
            return TRUE;
        // The limit is the one stored in the problem, not nLimit, and a name exactly as long as
        // the limit passes.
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
    // Compares with the one name kept in strDetail, not with the rest of the folder. The test for
    // an empty key is needed because two names without a key would otherwise compare equal.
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
    // The whole problem is replaced, as its detail may have changed: where '?' and '*' are both
    // refused, taking out the '?' leaves the kind standing but for the other character.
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

CDestinationCheck::CListing& CDestinationCheck::ListingOf(LPCTSTR lpszFolder, const FILE_ID_INFO& folderId)
{
    // A listing's entries come before and after those of its subfolders, whose listings have
    // ended by then. The walk lists each folder once, so its identity tells the listing, without
    // reading its path again for every entry.
    if (m_nListings > 0 && std::memcmp(&m_listings[m_nListings - 1].folderId, &folderId, sizeof folderId) == 0)
        return m_listings[m_nListings - 1];
    // A listing ended leaves its memory to the next one at its depth.
    if (m_nListings == m_listings.size())
        m_listings.emplace_back();
    CListing& listing = m_listings[m_nListings++];
    listing.strFolder = lpszFolder;
    listing.folderId = folderId;
    // Measured once for the folder; OnEntry adds only each name's own length.
    listing.nPathLength = m_profile.nFilePathLimit != 0 ? m_paths.MeasureFolder(lpszFolder) : 0;
    listing.named.clear();
    listing.bAnyUnfolded = FALSE;
    listing.strNames.clear();
    listing.strKeys.clear();
    return listing;
}

void CDestinationCheck::OnEntry(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId)
{
    CListing& listing = ListingOf(lpszFolder, folderId);
    const std::string_view name(lpszName);
    const NAMEFACTS facts = ScanName(name);
    m_problems.clear();
    CheckName(m_profile, m_nLimit, name, facts, m_problems);
    BOOL bListed = FALSE;
    for (const NAMEPROBLEM& problem : m_problems) {
        Report(lpszName, bFolder, lpszFolder, folderId, problem, !bListed);
        bListed = TRUE;
    }
    if (!facts.bUtf8 && m_profile.bNeedsUtf8)
        return;
    UINT nNameLength = 0;
    if (m_profile.nFilePathLimit != 0 && MeasureText(facts, m_profile.nPathUnit, nNameLength)) {
        NAMEPROBLEM problem{};
        if (CheckPathLength(m_profile, listing.nPathLength + nNameLength, bFolder, problem)) {
            Report(lpszName, bFolder, lpszFolder, folderId, problem, !bListed);
            bListed = TRUE;
        }
    }
    if (m_profile.nTwins == twNone || !facts.bUtf8)
        return;
    // Folding a name beyond ASCII costs more than the rest of its checks: it waits for the
    // listing's end, where most such names turn out to have no name they could be a twin of.
    std::size_t nKey = CListing::nNoKey;
    std::size_t nKeyLength = 0;
    // The signature that lets folding wait holds only for twins that differ in case alone, so a
    // profile that also ignores normalization needs its keys at once.
    if (facts.bAscii || m_profile.nTwins != twCase) {
        nKey = listing.strKeys.size();
        if (!AppendTwinKey(m_profile, name, facts, listing.strKeys))
            return;
        nKeyLength = listing.strKeys.size() - nKey;
    } else {
        listing.bAnyUnfolded = TRUE;
    }
    // Names and keys are kept as offsets into the two shared strings, because a pointer or view
    // would dangle when a later name makes the string grow. bListed remembers whether this entry
    // already has a row, for the twin rows that may follow.
    listing.named.push_back({listing.strNames.size(), name.size(), nKey, nKeyLength, bFolder, bListed});
    listing.strNames += name;
}

void CDestinationCheck::OnListingEnd(LPCTSTR lpszFolder)
{
    // A folder without entries never opened a listing, so the top one may still be its parent's.
    // Without the comparison of paths the parent would be closed too early and its names split
    // between two listings.
    if (m_nListings == 0 || m_listings[m_nListings - 1].strFolder != lpszFolder)
        return;
    ReportTwins(m_listings[m_nListings - 1]);
    --m_nListings;
}

void CDestinationCheck::FoldWherePaired(CListing& listing)
{
    std::vector<std::pair<std::size_t, std::size_t>>& signatures = m_sorted; // with the name's index
    signatures.clear();
    // Names that already have a key take part too, since a name beyond ASCII can be the twin of an
    // ASCII one: the Kelvin sign folds to "k".
    for (std::size_t i = 0; i < listing.named.size(); ++i) {
        const std::string_view name = std::string_view(listing.strNames).substr(listing.named[i].nName, listing.named[i].nNameLength);
        signatures.push_back({GetCaseTwinSignature(m_profile, name), i});
    }
    std::sort(signatures.begin(), signatures.end());
    for (std::size_t k = 0; k < signatures.size(); ++k) {
        // Equal signatures are neighbours after the sort. With 5, 5, 9 the first two names are
        // folded, while the third keeps nNoKey and drops out of the twin search. A shared
        // signature only makes a twin possible; the keys decide.
        const BOOL bPaired = (k > 0 && signatures[k - 1].first == signatures[k].first)
            || (k + 1 < signatures.size() && signatures[k + 1].first == signatures[k].first);
        CListing::CNamed& named = listing.named[signatures[k].second];
        if (!bPaired || named.nKey != CListing::nNoKey)
            continue;
        const std::string_view name = std::string_view(listing.strNames).substr(named.nName, named.nNameLength);
        const std::size_t nKey = listing.strKeys.size();
        if (AppendTwinKey(m_profile, name, ScanName(name), listing.strKeys)) {
            named.nKey = nKey;
            named.nKeyLength = listing.strKeys.size() - nKey;
        }
    }
}

void CDestinationCheck::ReportTwins(CListing& listing)
{
    const std::vector<CListing::CNamed>& named = listing.named;
    if (named.size() < 2)
        return;
    // Has to come before the sort below: it appends to strKeys, which would invalidate views made
    // by keyOf, and it uses m_sorted for its own list, which is cleared again afterwards.
    if (listing.bAnyUnfolded)
        FoldWherePaired(listing);
    const auto keyOf = [&](std::size_t i) { return std::string_view(listing.strKeys).substr(named[i].nKey, named[i].nKeyLength); };
    const auto nameOf = [&](std::size_t i) { return CString(listing.strNames.data() + named[i].nName, int(named[i].nNameLength)); };
    // Sorted by the key's length, then the key, then the listing's order: the first of a run of
    // equal keys is the name the others are twins of. Keys are read only where their lengths
    // are equal. A name left unfolded has no twin.
    std::vector<std::pair<std::size_t, std::size_t>>& order = m_sorted; // the key's length, the name's index
    order.clear();
    for (std::size_t i = 0; i < named.size(); ++i)
        if (named[i].nKey != CListing::nNoKey)
            order.push_back({named[i].nKeyLength, i});
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        const int nCompare = keyOf(a.second).compare(keyOf(b.second));
        return nCompare != 0 ? nCompare < 0 : a.second < b.second;
    });
    constexpr std::size_t nNone = ~std::size_t(0);
    std::vector<std::size_t>& firstOf = m_firstOf;
    firstOf.assign(named.size(), nNone);
    BOOL bAnyTwin = FALSE;
    for (std::size_t k = 1; k < order.size(); ++k)
        if (order[k].first == order[k - 1].first && keyOf(order[k].second) == keyOf(order[k - 1].second)) {
            const std::size_t nBefore = order[k - 1].second;
            // Passes the first name of the run along. For "A.txt", "a.TXT", "a.txt" at 0, 1, 2
            // with equal keys, firstOf[1] is 0, and firstOf[2] takes that 0 rather than 1. The
            // first of a run keeps nNone.
            firstOf[order[k].second] = firstOf[nBefore] == nNone ? nBefore : firstOf[nBefore];
            bAnyTwin = TRUE;
        }
    if (!bAnyTwin)
        return;
    // Each name of a pair is a row of its own that names the other; the first is listed once.
    std::vector<BOOL> reported(named.size(), FALSE);
    for (std::size_t i = 0; i < named.size(); ++i) {
        const std::size_t nFirst = firstOf[i];
        if (nFirst == nNone)
            continue;
        const CString strFirst = nameOf(nFirst);
        const CString strName = nameOf(i);
        const PROBLEMKIND nKind = m_profile.nTwins == twCaseAndNormalization
                && DifferOnlyInNormalization(std::string_view(strFirst), std::string_view(strName))
            ? pkSameNameAfterNormalization
            : pkSameNameIgnoringCase;
        // The first name's row names only the earliest of its later twins and takes its kind from
        // that pair. In the example above, "A.txt" names "a.TXT", and both others name "A.txt".
        if (!reported[nFirst]) {
            reported[nFirst] = TRUE;
            Report(strFirst, named[nFirst].bFolder, listing.strFolder, listing.folderId, {nKind, 0, 0, luBytes, strName},
                   !named[nFirst].bListed);
        }
        Report(strName, named[i].bFolder, listing.strFolder, listing.folderId, {nKind, 0, 0, luBytes, strFirst}, !named[i].bListed);
    }
}

void CDestinationCheck::Report(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId,
                               const NAMEPROBLEM& problem, BOOL bFirstOfEntry)
{
    UINT nLength = problem.nFigure;
    LENGTHUNIT nUnit = problem.nUnit;
    // A problem without a limit, such as a twin, has no figure of its own, so the row shows the
    // name's length in the profile's name unit, or in bytes when the name cannot be counted in
    // that unit.
    if (problem.nLimit == 0) {
        nUnit = m_profile.nNameUnit;
        if (!MeasureText(lpszName, nUnit, nLength)) {
            nUnit = luBytes;
            nLength = UINT(std::strlen(lpszName));
        }
    }
    OnRow(lpszName, bFolder, lpszFolder, folderId, nLength, nUnit, problem, bFirstOfEntry);
}

// Rows reach the sink while the walk is still running, so a folder's twin rows come after the name
// and path rows of its entries, and bFirstOfEntry is what tells an entry's first row from its
// further ones.
void CDestinationCheck::OnRow(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, UINT nLength,
                              LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem, BOOL bFirstOfEntry)
{
    m_onRow({lpszName, bFolder, lpszFolder, folderId, nLength, nLengthUnit, problem, bFirstOfEntry});
}
