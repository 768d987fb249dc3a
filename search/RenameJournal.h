#pragma once

// The journal of renames made, kept on the disk so that they can be undone, also after the
// program has ended.
//
// It is a text file, one record a line, its fields separated by tabs:
//
//   B  batch  time  .
//   R  batch  time  folder  folder-id  file-id  old-name  new-name  .
//   U  batch  time  .
//
// B begins a batch, R is a rename made, U marks a whole batch undone. Journals written before
// batches had a beginning hold no B; their batches are read as well, only the file is read to
// its start to find all of one. The time is in seconds since 1970 (UTC). An id is a volume and
// a file number in hexadecimal, "volume:file"; a file's number holds its inode and, where the
// file system keeps one, its birth time (zero in records written before). Texts keep their exact
// bytes, except that '%', the bytes up to the space and DEL are written as %XX, so that any
// name stays on one line. The last field, ".", ends a record: a line cut short by a crash
// lacks it, or has fields missing or malformed, and is not read as a record. Records are only
// ever appended, each in one write that is on the disk before Append returns.
//
// The file is the user's alone (0600 in a 0700 folder) and is never reached through a link.
// Once it has passed g_nJournalSetAsideSize, the next batch first sets it aside as
// renames.journal.1 (replacing the one before), so at most two files' worth is kept; undo reads
// the set-aside file once the current one holds no batch left to undo.

#include "platform/kernel/handles.h"
#include "platform/kernel/privatefile.h"
#include "platform/mfc/cstring.h"

#include <set>
#include <string>
#include <vector>

// One rename made.
struct JOURNALENTRY {
    CString strBatch;  // the batch it belongs to
    LONGLONG nTime;    // when, in seconds since 1970 (UTC)
    CString strFolder; // as the list shows it, ending in a separator
    FILE_ID_INFO folderId;
    FILE_ID_INFO fileId; // the renamed file itself, as GetFileIdInFolderA tells it
    CString strOldName;
    CString strNewName;
};

// The size past which the journal is set aside for a new one.
inline constexpr LONGLONG g_nJournalSetAsideSize = 8 * 1024 * 1024;

// $XDG_STATE_HOME/tarnwick/renames.journal; ~/.local/state/tarnwick/renames.journal when
// XDG_STATE_HOME is unset, empty or not absolute.
CString GetJournalPath();

// One object keeps the journal open across its appends; it is used by one thread at a time.
class CRenameJournal {
public:
    explicit CRenameJournal(CString strPath = GetJournalPath());
    const CString& GetPath() const;
    // A new batch's id, unique across runs and instances running at once.
    static CString NewBatch();
    // Appends one rename; it is on the disk before this returns. Creates the folder as needed.
    // FALSE with the last error set when it could not (ERROR_PRIVATE_FILE_IS_LINK when the
    // journal or its folder is a symbolic link).
    BOOL Append(const JOURNALENTRY& entry);
    // The same for one of many renames made in a row: written at once, so that a crash of the
    // program loses none of them, but waited for on the disk at most once a second, as each wait
    // costs milliseconds; Commit, at the end of the row, waits for the rest.
    BOOL AppendMany(const JOURNALENTRY& entry);
    BOOL Commit();
    // The newest batch not undone yet (the one of the newest rename not undone), its entries in
    // the order they were made, in `batch`; empty when none. FALSE, with the last error set,
    // when the journal is there but cannot be read: then nothing is known of what to undo.
    BOOL GetLastBatch(std::vector<JOURNALENTRY>& batch) const;
    // Marks a batch undone, so that GetLastBatch gives the one before it. When it cannot be
    // written (FALSE, with the last error set) this object still passes over the batch, but
    // another one, as after a restart, will offer it again.
    BOOL MarkUndone(const CString& strBatch);

private:
    // Opens the journal for appending, anew when it was set aside or replaced since, and with
    // bBatchStart sets it aside first when it has grown past its size.
    BOOL OpenForAppend(BOOL bBatchStart);
    // Appends one rename's record, with its batch's beginning when it is the batch's first.
    BOOL AppendRename(const JOURNALENTRY& entry, BOOL bCommit);
    // Appends records (each without its line end) in one write, with bBatchStart first making
    // sure that the path still names the file and that it is not due to be set aside, and with
    // bCommit waits for the disk.
    BOOL AppendRecords(std::string strRecords, BOOL bBatchStart, BOOL bCommit);

    // When AppendMany last waited for the disk, in milliseconds of the steady clock.
    ULONGLONG m_nLastCommit = 0;

    CString m_strPath;
    tarnwick::PrivateFile m_file;
    // The last byte of the file is not a line end (a line torn by a crash), so the next write
    // ends that line first.
    BOOL m_bEndTornLine = FALSE;
    // The batch of the last record this object wrote: a record of another batch begins one.
    CString m_strLastBatch;
    // Batches this object marked undone, also when the mark could not be written.
    std::set<std::string> m_setUndone;
};
