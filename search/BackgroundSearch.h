#pragma once

// A long-name search on a thread of its own. Every call that can wait on a file system runs
// there; the window's thread takes what the walk found, in the walk's order, and can end the
// search at any moment, even while a folder never answers. A search ended while its thread
// waits in the kernel is left to that thread, which ends once the kernel lets it go.
//
// A destination's check other than the plain byte check costs nearly half as much as the walk,
// so it runs on a second thread beside it: the walk only lists, and hands the entries, listing
// ends and unreadable folders it met over as one block, in its order, at each folder it may wait
// for; the check goes through the blocks in that order and hands its rows to the window as the
// walk hands the byte check's, so the rows are the same, in the same order. The walk's thread
// waits for the check's before it says the search has ended; the check's never waits on a file
// system and ends at once when the search is ended, so a search left waiting on a folder holds
// the walk's thread alone. A stepwise search checks on the walk's thread, so that each look
// sees every row found before it.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"
#include "search/Destination.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What the walk found since it was last taken: names and folder paths packed in one text, so
// that a million rows cost no allocation each.
struct CFoundBatch {
    struct CFile {
        std::size_t nName; // where the name starts in strText
        int nLength;       // the name's length in bytes
        int nFolder;       // index into folders
    };
    struct CFolder {
        std::size_t nPath; // where the folder's path starts in strText
        FILE_ID_INFO id;
    };
    // What a destination refuses in a file or folder, for a check other than the plain byte
    // check; files[i] is the entry it is about.
    struct CProblem {
        PROBLEMKIND nKind;
        BOOL bFolder;
        BOOL bFirstOfEntry;      // the first row of its file or folder
        UINT nFigure;            // the length the problem is about, or 0
        UINT nLimit;             // the limit it passes, or 0
        LENGTHUNIT nUnit;        // of nFigure and nLimit
        LENGTHUNIT nLengthUnit;  // of the file's nLength
        std::size_t nDetail;     // where the detail starts in strText (the character refused, ...)
    };
    // A folder below the start that could not be listed.
    struct CUnreadable {
        std::size_t nPath; // where the folder's path starts in strText
        DWORD dwError;     // what its listing gave, as OnUnreadableFolder has it
    };

    LPCTSTR Text(std::size_t nOffset) const { return strText.c_str() + nOffset; }
    BOOL IsEmpty() const { return files.empty() && unreadable.empty(); }
    void Clear();
    // Moves everything of `other` behind what this batch holds.
    void Append(CFoundBatch& other);

    std::string strText; // zero-terminated texts, one after the other
    std::vector<CFile> files;
    std::vector<CProblem> problems; // empty for the plain byte check, otherwise one a file
    std::vector<CFolder> folders;
    std::vector<CUnreadable> unreadable;
};

class CBackgroundSearch {
public:
    CBackgroundSearch() = default;
    // Ends a search still running, without waiting for it.
    ~CBackgroundSearch();
    CBackgroundSearch(const CBackgroundSearch&) = delete;
    CBackgroundSearch& operator=(const CBackgroundSearch&) = delete;

    // Starts walking `lpszRoot`, an absolute folder, which becomes the current directory first.
    // A stepwise search stops at each of the walk's looks at its progress until Continue, so that
    // the window sees every step; otherwise the walk never waits for the window. Without a
    // profile, or with the plain byte check's, the walk finds the names longer than nLimit bytes;
    // with another, every problem the destination has with the tree, its paths counted from
    // `lpszInto`.
    void Start(LPCTSTR lpszRoot, UINT nLimit, BOOL bStepwise, const DESTPROFILE* pProfile = nullptr, LPCTSTR lpszInto = "");

    // Returns after at most `dwMilliseconds`, sooner when the walk has finished, has found many
    // files, or (stepwise) has come to a look.
    void Wait(DWORD dwMilliseconds);
    // Moves what was found since the last call behind what `batch` holds.
    void TakeFound(CFoundBatch& batch);

    BOOL IsRunning() const { return m_pShared != nullptr; }
    BOOL IsFinished() const;
    // Once finished: FALSE when the starting folder could not be listed.
    BOOL IsRootListed() const;
    // Stepwise: the walk waits at a look.
    BOOL IsAtLook() const;
    void Continue();
    // The folder the walk reads or waits for now, and for how many milliseconds it has.
    CString GetFolder(DWORD* pdwWaiting = nullptr) const;

    // Ends the walk and waits at most `dwMilliseconds` for its thread to end. FALSE when the
    // thread is still waiting on a folder: it is left to end by itself, and until it does, the
    // next searches pass that folder by as one that cannot be read.
    BOOL Stop(DWORD dwMilliseconds);

    // The searches left waiting on a folder that have not ended yet.
    static int GetLeftSearchCount();
    // Waits at most `dwMilliseconds` for every search left to end; TRUE when none is left.
    static BOOL WaitForLeftSearches(DWORD dwMilliseconds);

    struct CShared;

private:
    std::shared_ptr<CShared> m_pShared;
};
