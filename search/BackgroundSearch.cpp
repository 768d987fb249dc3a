#include "search/BackgroundSearch.h"

#include "platform/kernel/files.h"
#include "search/DestinationCheck.h"
#include "search/LongNameSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The window is woken for found files once this many wait, and otherwise takes them when its
// wait ends; the walk hands them over at each folder or once it holds this many.
constexpr std::size_t nFilesToWake = 4096;
constexpr std::size_t nFilesToHandOver = 1024;
// A destination's check is woken once the walk has handed it this many entries, and otherwise
// takes what the walk has met after this many milliseconds: waking it at every folder would cost
// the walk more than its listings, and the entries before a folder that never answers still
// come through.
constexpr int nMillisecondsToCheck = 5;

std::size_t AddText(std::string& strText, LPCTSTR lpszText)
{
    const std::size_t nOffset = strText.size();
    strText.append(lpszText);
    strText.push_back('\0');
    return nOffset;
}

// The start of appending one batch to another (a found batch, or what the walk met): an empty
// batch takes the other's memory instead of a copy, unless its own is the larger, and otherwise
// the other's texts and folders go behind its own. The walk hands over a folder's few entries at
// a time to a batch that has held thousands, and swapping would leave that batch to grow again
// from a folder's worth. FALSE when the batch took the other whole; otherwise the shifts of the
// other's texts and folders.
template <class BATCH>
BOOL AppendTextsAndFolders(BATCH& batch, BATCH& other, std::size_t& nTextShift, int& nFolderShift)
{
    if (batch.IsEmpty() && batch.folders.empty() && batch.strText.capacity() <= other.strText.capacity()) {
        std::swap(batch, other);
        other.Clear();
        return FALSE;
    }
    nTextShift = batch.strText.size();
    nFolderShift = int(batch.folders.size());
    batch.strText += other.strText;
    for (CFoundBatch::CFolder folder : other.folders) {
        folder.nPath += nTextShift;
        batch.folders.push_back(folder);
    }
    return TRUE;
}

} // namespace

void CFoundBatch::Clear()
{
    strText.clear();
    files.clear();
    problems.clear();
    folders.clear();
    unreadable.clear();
}

void CFoundBatch::Append(CFoundBatch& other)
{
    std::size_t nTextShift = 0;
    int nFolderShift = 0;
    if (!AppendTextsAndFolders(*this, other, nTextShift, nFolderShift))
        return;
    for (CFile file : other.files) {
        file.nName += nTextShift;
        file.nFolder += nFolderShift;
        files.push_back(file);
    }
    for (CProblem problem : other.problems) {
        problem.nDetail += nTextShift;
        problems.push_back(problem);
    }
    for (CUnreadable folder : other.unreadable) {
        folder.nPath += nTextShift;
        unreadable.push_back(folder);
    }
    other.Clear();
}

namespace {

// What a walk of every entry met since it last handed over, in its order, for the destination's
// check to go through on the check's own thread: the entries, the listings' ends and the folders
// that could not be listed, their texts packed in one text as a found batch's are.
struct CWalkBlock {
    enum EVENTKIND { ekFile, ekFolder, ekListingEnd, ekUnreadable };
    struct CEvent {
        EVENTKIND nKind;
        int nFolder;       // an entry's listing, index into folders
        std::size_t nText; // the entry's name, or the folder's path
        DWORD dwError;     // of a folder that could not be listed
    };
    using CFolder = CFoundBatch::CFolder;

    BOOL IsEmpty() const { return events.empty(); }
    void Clear()
    {
        strText.clear();
        events.clear();
        folders.clear();
    }
    // As CFoundBatch::Append: the memory goes back and forth between the two threads.
    void Append(CWalkBlock& other)
    {
        std::size_t nTextShift = 0;
        int nFolderShift = 0;
        if (!AppendTextsAndFolders(*this, other, nTextShift, nFolderShift))
            return;
        for (CEvent event : other.events) {
            event.nText += nTextShift;
            event.nFolder += nFolderShift;
            events.push_back(event);
        }
        other.Clear();
    }

    std::string strText;
    std::vector<CEvent> events;
    std::vector<CFolder> folders;
};

} // namespace

// What the walk's thread and the window's thread share.
struct CBackgroundSearch::CShared {
    std::mutex mutex;
    std::condition_variable changed;
    // From the walk.
    CFoundBatch found;
    CString strFolder;           // the folder the walk reads or waits for
    Clock::time_point folderSince;
    BOOL bAtLook = FALSE;
    // The walk ends once: its thread has let go of everything, and whether the starting
    // folder could be listed is known.
    BOOL bEnded = FALSE;
    BOOL bRootListed = FALSE;
    // From the window.
    std::atomic<bool> bStop{false};
    BOOL bStepwise = FALSE;
    // Between the walk and a destination's check on a thread of its own: what the walk met and
    // the check has not taken yet, and whether the walk has ended.
    CWalkBlock walked;
    BOOL bWalkEnded = FALSE;
    std::condition_variable walkedChanged;
};

namespace {

// Searches ended while their threads still waited on a folder.
std::mutex g_leftMutex;
std::condition_variable g_leftEnded;
std::vector<std::shared_ptr<CBackgroundSearch::CShared>> g_left;
// Whether any is left, for the walk to ask at every folder without the lock.
std::atomic<bool> g_anyLeft{false};

void ForgetEndedSearches()
{
    std::erase_if(g_left, [](const auto& pShared) {
        std::lock_guard lock(pShared->mutex);
        return pShared->bEnded;
    });
    g_anyLeft.store(!g_left.empty(), std::memory_order_release);
}

// A folder that a search left behind still waits for is taken as unreadable: asking it again
// would only leave another thread waiting.
BOOL IsWaitedForBySearchLeft(LPCTSTR lpszFolder)
{
    if (!g_anyLeft.load(std::memory_order_acquire))
        return FALSE;
    std::lock_guard leftLock(g_leftMutex);
    for (const auto& pShared : g_left) {
        std::lock_guard lock(pShared->mutex);
        if (!pShared->bEnded && pShared->strFolder == lpszFolder)
            return TRUE;
    }
    return FALSE;
}

// The walk's side: it collects what it finds and hands it over a batch at a time.
class CHandOver : public CFoundFileSink {
public:
    explicit CHandOver(CBackgroundSearch::CShared& shared)
        : m_shared(shared)
    {
    }

    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override
    {
        // A folder's files come in runs, one before each of its subfolders and one after, so one
        // folder entry serves a run; the list gives every run of one folder the same index.
        if (m_found.folders.empty() || std::memcmp(&m_found.folders.back().id, &folderId, sizeof folderId) != 0)
            m_found.folders.push_back({AddText(m_found.strText, lpszFolder), folderId});
        m_found.files.push_back({AddText(m_found.strText, lpszName), nLength, int(m_found.folders.size() - 1)});
        if (m_found.files.size() >= nFilesToHandOver)
            HandOver();
    }

    void OnProblem(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, UINT nLength,
                   LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem, BOOL bFirstOfEntry)
    {
        OnFoundFile(lpszName, int(nLength), lpszFolder, folderId);
        m_found.problems.push_back({problem.nKind, bFolder, bFirstOfEntry, problem.nFigure, problem.nLimit, problem.nUnit, nLengthUnit,
                                    AddText(m_found.strText, problem.strDetail)});
    }

    void OnUnreadableFolder(LPCTSTR lpszFolder, DWORD dwError) override
    {
        m_found.unreadable.push_back({AddText(m_found.strText, lpszFolder), dwError});
    }

    BOOL OnProgress(LPCTSTR) override
    {
        if (m_shared.bStop.load(std::memory_order_relaxed))
            return FALSE;
        if (!m_shared.bStepwise)
            return TRUE;
        HandOver();
        std::unique_lock lock(m_shared.mutex);
        m_shared.bAtLook = TRUE;
        m_shared.changed.notify_all();
        m_shared.changed.wait(lock, [&] { return !m_shared.bAtLook || m_shared.bStop; });
        return !m_shared.bStop;
    }

    BOOL OnReadFolder(LPCTSTR lpszFolder) override
    {
        HandOver(lpszFolder);
        return !IsWaitedForBySearchLeft(lpszFolder);
    }

    // Hands over what was found; with a folder, also that the walk now reads it.
    void HandOver(LPCTSTR lpszFolder = nullptr)
    {
        if (m_found.IsEmpty() && lpszFolder == nullptr)
            return;
        std::lock_guard lock(m_shared.mutex);
        m_shared.found.Append(m_found);
        if (lpszFolder != nullptr) {
            m_shared.strFolder = lpszFolder;
            m_shared.folderSince = Clock::now();
        }
        if (m_shared.found.files.size() >= nFilesToWake)
            m_shared.changed.notify_all();
    }

private:
    CBackgroundSearch::CShared& m_shared;
    CFoundBatch m_found;
};

// A destination's check, which finds its rows in one walk and hands them over as the byte
// check's are, with the same looks and the same passing by of folders that do not answer.
class CCheckHandOver : public CDestinationCheck {
public:
    CCheckHandOver(const DESTPROFILE& profile, UINT nLimit, LPCTSTR lpszRoot, LPCTSTR lpszInto, CHandOver& handOver)
        : CDestinationCheck(profile, nLimit, lpszRoot, lpszInto, nullptr)
        , m_handOver(handOver)
    {
    }

    // Straight into the batch, with no texts of a row's own on the way.
    void OnRow(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId, UINT nLength,
               LENGTHUNIT nLengthUnit, const NAMEPROBLEM& problem, BOOL bFirstOfEntry) override
    {
        m_handOver.OnProblem(lpszName, bFolder, lpszFolder, folderId, nLength, nLengthUnit, problem, bFirstOfEntry);
    }

    void OnUnreadableFolder(LPCTSTR lpszFolder, DWORD dwError) override { m_handOver.OnUnreadableFolder(lpszFolder, dwError); }
    BOOL OnProgress(LPCTSTR lpszFolder) override { return m_handOver.OnProgress(lpszFolder); }
    BOOL OnReadFolder(LPCTSTR lpszFolder) override { return m_handOver.OnReadFolder(lpszFolder); }

private:
    CHandOver& m_handOver;
};

// The walk's side of a destination's check on a thread of its own: the walk only lists, and
// hands its entries over at each folder it may wait for, so that the rows of everything listed
// before a folder that never answers still reach the window. What the walk is reading, and
// whether a search left behind waits on it, is the walk's own business, told as CHandOver does.
class CWalkFeed : public CFoundFileSink {
public:
    explicit CWalkFeed(CBackgroundSearch::CShared& shared)
        : m_shared(shared)
    {
    }

    void OnFoundFile(LPCTSTR, int, LPCTSTR, const FILE_ID_INFO&) override {}

    void OnEntry(LPCTSTR lpszName, BOOL bFolder, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override
    {
        if (m_block.folders.empty() || std::memcmp(&m_block.folders.back().id, &folderId, sizeof folderId) != 0)
            m_block.folders.push_back({AddText(m_block.strText, lpszFolder), folderId});
        m_block.events.push_back({bFolder ? CWalkBlock::ekFolder : CWalkBlock::ekFile, int(m_block.folders.size() - 1),
                                  AddText(m_block.strText, lpszName), 0});
        if (m_block.events.size() >= nFilesToHandOver)
            HandOver(nullptr);
    }

    void OnListingEnd(LPCTSTR lpszFolder) override
    {
        m_block.events.push_back({CWalkBlock::ekListingEnd, 0, AddText(m_block.strText, lpszFolder), 0});
    }

    void OnUnreadableFolder(LPCTSTR lpszFolder, DWORD dwError) override
    {
        m_block.events.push_back({CWalkBlock::ekUnreadable, 0, AddText(m_block.strText, lpszFolder), dwError});
    }

    BOOL OnProgress(LPCTSTR) override { return !m_shared.bStop.load(std::memory_order_relaxed); }

    BOOL OnReadFolder(LPCTSTR lpszFolder) override
    {
        HandOver(lpszFolder);
        return !IsWaitedForBySearchLeft(lpszFolder);
    }

    // Hands over what the walk met; with a folder, also that the walk now reads it; with
    // bEnded, that the walk has ended.
    void HandOver(LPCTSTR lpszFolder, BOOL bEnded = FALSE)
    {
        std::lock_guard lock(m_shared.mutex);
        m_shared.walked.Append(m_block);
        if (lpszFolder != nullptr) {
            m_shared.strFolder = lpszFolder;
            m_shared.folderSince = Clock::now();
        }
        m_shared.bWalkEnded = bEnded;
        if (m_shared.walked.events.size() >= nFilesToHandOver || bEnded)
            m_shared.walkedChanged.notify_one();
    }

private:
    CBackgroundSearch::CShared& m_shared;
    CWalkBlock m_block;
};

// The check's side: it goes through what the walk met, in the walk's order, and hands its rows
// over after each block, until the walk has ended and nothing is left, or the search is ended,
// which it never waits for.
void RunChecks(CBackgroundSearch::CShared& shared, CDestinationCheck& check, CHandOver& handOver)
{
    CWalkBlock block;
    for (;;) {
        {
            std::unique_lock lock(shared.mutex);
            shared.walkedChanged.wait_for(lock, std::chrono::milliseconds(nMillisecondsToCheck), [&] {
                return shared.walked.events.size() >= nFilesToHandOver || shared.bWalkEnded || shared.bStop;
            });
            if (shared.bStop || (shared.walked.IsEmpty() && shared.bWalkEnded))
                break;
            block.Clear();
            std::swap(block, shared.walked);
        }
        for (const CWalkBlock::CEvent& event : block.events) {
            if (shared.bStop.load(std::memory_order_relaxed))
                break;
            const LPCTSTR lpszText = block.strText.c_str() + event.nText;
            switch (event.nKind) {
            case CWalkBlock::ekFile:
            case CWalkBlock::ekFolder: {
                const CWalkBlock::CFolder& folder = block.folders[std::size_t(event.nFolder)];
                check.OnEntry(lpszText, event.nKind == CWalkBlock::ekFolder, block.strText.c_str() + folder.nPath, folder.id);
                break;
            }
            case CWalkBlock::ekListingEnd:
                check.OnListingEnd(lpszText);
                break;
            case CWalkBlock::ekUnreadable:
                handOver.OnUnreadableFolder(lpszText, event.dwError);
                break;
            }
        }
        handOver.HandOver();
    }
    handOver.HandOver();
}

// What a search looks for.
struct CSearchTarget {
    UINT nLimit;
    const DESTPROFILE* pProfile; // nullptr or the byte check's: the long names alone
    CString strInto;
};

void RunSearch(std::shared_ptr<CBackgroundSearch::CShared> pShared, CString strRoot, CSearchTarget target)
{
    CBackgroundSearch::CShared& shared = *pShared;
    {
        std::lock_guard lock(shared.mutex);
        shared.strFolder = strRoot;
        shared.folderSince = Clock::now();
    }
    SetCurrentDirectoryA(strRoot);
    BOOL bListed = FALSE;
    {
        CHandOver handOver(shared);
        if (target.pProfile == nullptr || target.pProfile->bFilesOnly) {
            bListed = SearchFolderTree(strRoot, target.nLimit, handOver);
        } else {
            // The check's work a name is nearly half the walk's own: on a thread of its own it
            // runs alongside the listings. A stepwise search, whose looks must each see every
            // row found before them, checks on the walk's thread, as does one whose system has
            // no thread to spare.
            CCheckHandOver check(*target.pProfile, target.nLimit, strRoot, target.strInto, handOver);
            std::thread checks;
            if (!shared.bStepwise) {
                try {
                    checks = std::thread(RunChecks, std::ref(shared), std::ref(check), std::ref(handOver));
                } catch (const std::system_error&) {
                }
            }
            if (checks.joinable()) {
                CWalkFeed feed(shared);
                bListed = ListFolderTree(check.GetRoot(), feed);
                feed.HandOver(nullptr, TRUE);
                checks.join();
            } else {
                bListed = check.Run();
            }
        }
        handOver.HandOver();
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.bRootListed = bListed;
        shared.bEnded = TRUE;
        shared.changed.notify_all();
    }
    std::lock_guard leftLock(g_leftMutex);
    g_leftEnded.notify_all();
}

} // namespace

CBackgroundSearch::~CBackgroundSearch()
{
    Stop(0);
}

void CBackgroundSearch::Start(LPCTSTR lpszRoot, UINT nLimit, BOOL bStepwise, const DESTPROFILE* pProfile, LPCTSTR lpszInto)
{
    Stop(0);
    m_pShared = std::make_shared<CShared>();
    m_pShared->bStepwise = bStepwise;
    m_pShared->folderSince = Clock::now();
    // The thread holds the shared state for as long as it runs, however long the window has
    // been done with it.
    std::thread(RunSearch, m_pShared, CString(lpszRoot), CSearchTarget{nLimit, pProfile, lpszInto}).detach();
}

void CBackgroundSearch::Wait(DWORD dwMilliseconds)
{
    if (!m_pShared)
        return;
    std::unique_lock lock(m_pShared->mutex);
    m_pShared->changed.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] {
        return m_pShared->bEnded || m_pShared->found.files.size() >= nFilesToWake
            || (m_pShared->bStepwise && m_pShared->bAtLook);
    });
}

void CBackgroundSearch::TakeFound(CFoundBatch& batch)
{
    if (!m_pShared)
        return;
    std::lock_guard lock(m_pShared->mutex);
    batch.Append(m_pShared->found);
}

BOOL CBackgroundSearch::IsFinished() const
{
    if (!m_pShared)
        return TRUE;
    std::lock_guard lock(m_pShared->mutex);
    return m_pShared->bEnded;
}

BOOL CBackgroundSearch::IsRootListed() const
{
    if (!m_pShared)
        return FALSE;
    std::lock_guard lock(m_pShared->mutex);
    return m_pShared->bRootListed;
}

BOOL CBackgroundSearch::IsAtLook() const
{
    if (!m_pShared)
        return FALSE;
    std::lock_guard lock(m_pShared->mutex);
    return m_pShared->bAtLook;
}

void CBackgroundSearch::Continue()
{
    if (!m_pShared)
        return;
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->bAtLook = FALSE;
    m_pShared->changed.notify_all();
}

CString CBackgroundSearch::GetFolder(DWORD* pdwWaiting) const
{
    if (!m_pShared)
        return CString();
    std::lock_guard lock(m_pShared->mutex);
    if (pdwWaiting != nullptr) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_pShared->folderSince);
        *pdwWaiting = DWORD(std::min<long long>(waited.count(), 0x7FFFFFFF));
    }
    return m_pShared->strFolder;
}

BOOL CBackgroundSearch::Stop(DWORD dwMilliseconds)
{
    if (!m_pShared)
        return TRUE;
    std::shared_ptr<CShared> pShared = std::move(m_pShared);
    BOOL bEnded = FALSE;
    {
        std::unique_lock lock(pShared->mutex);
        pShared->bStop = true;
        pShared->changed.notify_all();
        pShared->walkedChanged.notify_all();
        bEnded = pShared->changed.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return pShared->bEnded; });
    }
    if (!bEnded) {
        std::lock_guard leftLock(g_leftMutex);
        ForgetEndedSearches();
        g_left.push_back(std::move(pShared));
        g_anyLeft.store(true, std::memory_order_release);
    }
    return bEnded;
}

int CBackgroundSearch::GetLeftSearchCount()
{
    std::lock_guard leftLock(g_leftMutex);
    ForgetEndedSearches();
    return int(g_left.size());
}

BOOL CBackgroundSearch::WaitForLeftSearches(DWORD dwMilliseconds)
{
    std::unique_lock leftLock(g_leftMutex);
    return g_leftEnded.wait_for(leftLock, std::chrono::milliseconds(dwMilliseconds), [] {
        ForgetEndedSearches();
        return g_left.empty();
    });
}
