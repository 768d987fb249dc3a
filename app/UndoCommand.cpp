/*
 * Undoes the newest batch of the rename journal: it reads the batch, renames its entries back one
 * by one, marks the batch undone and reports on standard error.
 */
#include "app/UndoCommand.h"

#include "app/FormatCount.h"
#include "platform/kernel/lasterror.h"
#include "search/RenameJournal.h"
#include "search/RenameRules.h"

#include <cstdio>
#include <vector>

int RunUndo()
{
    CRenameJournal journal;
    std::vector<JOURNALENTRY> batch;
    if (!journal.GetLastBatch(batch)) {
        std::fputs("tarnwick: nothing can be undone: the list of renames made cannot be read: " + journal.GetPath() + "\n", stderr);
        return 1;
    }
    if (batch.empty()) {
        std::fputs("There are no renames to undo.\n", stderr);
        return 0;
    }
    // Newest first, so that a name freed by a later rename is there again for an earlier one.
    CString strFailures;
    int nFailures = 0;
    // With a renamed to b, then c to a, the last entry goes first: a becomes c again, which frees
    // a for b.
    for (std::size_t i = batch.size(); i-- > 0;) {
        const JOURNALENTRY& entry = batch[i];
        // Cleared for each entry, so that an error left by an earlier one is not reported as this
        // one's reason.
        SetLastError(ERROR_SUCCESS);
        if (RenameBackInFolder(entry))
            continue;
        ++nFailures;
        const CString strReason = GetRenameFailureReason(GetLastError());
        strFailures += "  " + entry.strFolder + entry.strNewName + (strReason.IsEmpty() ? CString() : ": " + strReason) + "\n";
    }
    // The whole batch is marked, even when some entries failed; front() relies on the empty batch
    // having returned above.
    const BOOL bMarked = journal.MarkUndone(batch.front().strBatch);
    const int nTotal = int(batch.size());
    std::fputs(FormatCount(nTotal - nFailures) + " of " + FormatCount(nTotal) + " renamed back\n", stderr);
    if (nFailures > 0)
        std::fputs("These were left as they are:\n" + strFailures, stderr);
    if (!bMarked)
        std::fputs("tarnwick: the list of renames made cannot be written to, so undo will offer these renames again: "
                       + journal.GetPath() + "\n",
                   stderr);
    return nFailures == 0 && bMarked ? 0 : 1;
}
