#pragma once

// The journal of renames, shared by the calls that use it from threads of their own (a rename in
// the list, a plan's Apply, an undo): one at a time, each holding it for one use. The window's
// thread never holds it, as the journal's folder may be on a file system that does not answer.

#include "search/RenameJournal.h"

#include <atomic>
#include <mutex>

class CSharedJournal {
public:
    explicit CSharedJournal(CString strPath = GetJournalPath())
        : m_strPath(strPath)
        , m_journal(strPath)
    {
    }
    CSharedJournal(const CSharedJournal&) = delete;
    CSharedJournal& operator=(const CSharedJournal&) = delete;

    const CString& GetPath() const { return m_strPath; }
    // A new batch's id; it touches no file.
    static CString NewBatch() { return CRenameJournal::NewBatch(); }

    // TRUE the first time only: a journal that cannot be written is said once a run.
    BOOL TakeWarning() { return m_bWarned.exchange(true) ? FALSE : TRUE; }

    // Calls `use` with the journal, which no other thread uses meanwhile.
    template <class Use>
    auto With(Use use)
    {
        const std::lock_guard lock(m_mutex);
        return use(m_journal);
    }

private:
    const CString m_strPath;
    std::mutex m_mutex;
    std::atomic<bool> m_bWarned{false};
    CRenameJournal m_journal;
};
