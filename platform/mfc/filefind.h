#pragma once

// CFileFind: the framework's directory listing. The entry fetched by FindNextFile is the
// current one; FindNextFile returns FALSE when that entry is the last, and it stays valid. The
// listing itself is the kernel's find calls (platform/kernel/find.h).

#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a listing of `pattern` (all entries of the current directory when null). FALSE
    // when the pattern's folder cannot be listed or nothing matches.
    BOOL FindFile(LPCTSTR pattern = nullptr, DWORD flags = 0);
    // As FindFile, as the first listing of `hWalk` (tarnwick::BeginFolderWalk), which the
    // listings of its subfolders share.
    BOOL FindFileInWalk(LPCTSTR pattern, HANDLE hWalk);
    // Starts a listing of every entry of the folder that is `parent`'s current entry, opened
    // from the folder `parent` lists rather than by its path. FALSE as FindFile.
    BOOL FindSubfolder(const CFileFind& parent);
    BOOL FindNextFile();
    void Close();

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    BOOL IsHidden() const;
    CString GetFileName() const;
    // The current entry's name without a copy: a walk weighs every name and keeps many. The
    // text lasts until the next FindNextFile.
    LPCTSTR GetFileNameText() const;
    // The absolute folder of the pattern, a separator and the entry's name.
    CString GetFilePath() const;
    // The absolute folder of the pattern ending in its separator, without a copy: a walk gives
    // it with every name. The text lasts until Close; empty when nothing is listed.
    LPCTSTR GetFolderText() const;
    // The identity of the folder being listed, whatever its path has come to name since.
    BOOL GetFolderId(FILE_ID_INFO* pId) const;

private:
    BOOL Start(LPCTSTR pattern, HANDLE walk);
    bool HasCurrent() const { return hasCurrent_; }

    HANDLE find_ = INVALID_HANDLE_VALUE;
    // The listed folder's full path, ending in '/', as the find handle keeps it; null when none.
    LPCSTR folder_ = nullptr;
    // The current entry and the one fetched ahead, which trade places at each step.
    WIN32_FIND_DATAA entries_[2]{};
    WIN32_FIND_DATAA* current_ = &entries_[0];
    WIN32_FIND_DATAA* next_ = &entries_[1];
    bool hasCurrent_ = false;
    bool hasNext_ = false;
};
