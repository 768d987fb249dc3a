#pragma once

// One search from GO! to its end: the walk on its thread, when the window looks at it, how it
// ended, and the "Found files" caption that says so. The walk itself is search/LongNameSearch.h
// and its thread search/BackgroundSearch.h; GO! and filling the list are TarnwickDlgSearch.cpp.

#include "platform/mfc/afxwin.h"
#include "search/BackgroundSearch.h"

#include <vector>

class CSearchRun {
public:
    // Starts the walk; with bStepwise the walk waits for the window's look at each of its steps.
    // With a destination's profile, the walk finds its problems, paths counted from `lpszInto`.
    void Start(LPCTSTR lpszFolder, UINT nLimit, BOOL bStepwise, const DESTPROFILE* pProfile = nullptr, LPCTSTR lpszInto = "");
    // The folder the search started from, and the destination folder that stands for it.
    const CString& GetRoot() const { return m_strRoot; }
    const CString& GetInto() const { return m_strInto; }
    CBackgroundSearch& Walk() { return m_search; }
    // Which search this is, counted from 1; 0 before the first.
    int GetSerial() const { return m_nSerial; }

    // Whether the window looks at the search now: every dwInterval milliseconds (0: only when
    // the walk waits for it), and whenever the walk has waited long on one folder.
    BOOL IsTimeToLook(BOOL bAtLook, DWORD dwInterval);

    // Folders the walk could not read, as it reports them.
    void AddUnreadable(const CFoundBatch& found);
    // Each folder that could not be read and why, one a line, in the walk's order.
    CString GetUnreadableList() const;
    BOOL HasUnreadable() const { return !m_unreadable.empty(); }
    // The person stopped it: a walk that cannot end at once is left to end by itself, and the
    // folder it waits for is named.
    void Stopped();
    // The walk ended by itself.
    void Finished();

    // The "Found files" caption for `nRows` rows, `nOverLimit` of them over the limit; empty
    // before the first search.
    CString GetCaption(int nRows, int nOverLimit) const;
    // The caption while the walk runs, reading `lpszFolder`.
    static CString GetProgressCaption(int nRows, LPCTSTR lpszFolder);
    // The caption for a destination's `nProblems` problems in `nFiles` files and `nFolders`
    // folders, `nLeft` of them still there.
    CString GetProblemCaption(int nProblems, int nFiles, int nFolders, int nLeft) const;

private:
    // The caption with what was found in words, or empty for nothing.
    CString GetCaptionOf(const CString& strFound) const;

    // Where the run is: the caption says how the last search ended.
    enum SEARCHSTATE {
        ssNone,           // no search yet
        ssRunning,
        ssFinished,       // the walk ended by itself
        ssRootUnreadable, // it ended at once: the starting folder could not be listed
        ssStopped,        // the person stopped it
    };

    CBackgroundSearch m_search;
    SEARCHSTATE m_nState = ssNone;
    struct CUnreadable {
        CString strFolder; // as a person would type it, without the separator the walk adds
        DWORD dwError;
    };
    std::vector<CUnreadable> m_unreadable;
    int m_nSerial = 0;
    CString m_strRoot;
    CString m_strInto;
    // The folder a stopped search was still waiting for, or empty.
    CString m_strNoAnswer;
    // The last look at the running search; its start, before the first.
    DWORD m_dwLastLook = 0;
};
