#pragma once

// The journal of renames made, kept on the disk so that they can be undone, also after the
// program has ended.
//
// It is a text file, one record a line, its fields separated by tabs:
//
//   R  batch  time  folder  folder-id  file-id  old-name  new-name  .
//   U  batch  time  .
//
// R is a rename made, U marks a whole batch undone. The time is in seconds since 1970 (UTC).
// An id is a volume and a file number in hexadecimal, "volume:file". Texts keep their exact
// bytes, except that '%', the bytes up to the space and DEL are written as %XX, so that any
// name stays on one line. The last field, ".", ends a record: a line cut short by a crash
// lacks it, or has fields missing or malformed, and is not read as a record. Records are only
// ever appended, each in one write that is on the disk before Append returns.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

#include <vector>

// One rename made.
struct JOURNALENTRY {
    CString strBatch;  // the batch it belongs to
    LONGLONG nTime;    // when, in seconds since 1970 (UTC)
    CString strFolder; // as the list shows it, ending in a separator
    FILE_ID_INFO folderId;
    FILE_ID_INFO fileId; // the renamed file itself
    CString strOldName;
    CString strNewName;
};

// $XDG_STATE_HOME/tarnwick/renames.journal; ~/.local/state/tarnwick/renames.journal when
// XDG_STATE_HOME is unset, empty or not absolute.
CString GetJournalPath();

class CRenameJournal {
public:
    explicit CRenameJournal(CString strPath = GetJournalPath());
    const CString& GetPath() const;
    // A new batch's id, unique across runs and instances running at once.
    CString NewBatch();
    // Appends one rename; it is on the disk before this returns. Creates the folder as needed.
    // FALSE with the last error set when it could not.
    BOOL Append(const JOURNALENTRY& entry);
    // The same for one of many renames made in a row: written at once, so that a crash of the
    // program loses none of them, but waited for on the disk at most once a second, as each wait
    // costs milliseconds; Commit, at the end of the row, waits for the rest.
    BOOL AppendMany(const JOURNALENTRY& entry);
    BOOL Commit();
    // The newest batch not undone yet (the one of the newest rename not undone), its entries in
    // the order they were made; empty when none.
    std::vector<JOURNALENTRY> GetLastBatch() const;
    // Marks a batch undone, so that GetLastBatch gives the one before it.
    BOOL MarkUndone(const CString& strBatch);

private:
    // Appends one record (without its line end) in one write, and with bCommit waits for the
    // disk.
    BOOL AppendRecord(const CString& strRecord, BOOL bCommit);

    // When AppendMany last waited for the disk, in milliseconds of the steady clock.
    ULONGLONG m_nLastCommit = 0;

    CString m_strPath;
};
