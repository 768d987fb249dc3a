/*
 * Wraps a find handle as a listing that reads one entry ahead. Starting a listing puts the first
 * match in the look-ahead buffer; each step then makes that entry current and fetches the one
 * after it. The accessors answer from the current entry alone, so names stay empty and tests FALSE
 * until FindNextFile has run once.
 */
#include "platform/mfc/filefind.h"

#include <cstring>
#include <utility>

CFileFind::~CFileFind()
{
    Close();
}

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD /*flags*/)
{
    return Start(pattern, INVALID_HANDLE_VALUE);
}

BOOL CFileFind::FindFileInWalk(LPCTSTR pattern, HANDLE hWalk)
{
    return Start(pattern, hWalk);
}

BOOL CFileFind::Start(LPCTSTR pattern, HANDLE walk)
{
    Close();
    if (pattern == nullptr)
        pattern = "*";

    find_ = walk == INVALID_HANDLE_VALUE ? FindFirstFileA(pattern, next_) : tarnwick::FindFirstFileInWalk(walk, pattern, next_);
    if (find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    hasNext_ = true;
    folder_ = tarnwick::GetListedFolder(find_);
    return TRUE;
}

BOOL CFileFind::FindSubfolder(const CFileFind& parent)
{
    Close();
    // Close has already run, so a listing given itself as parent has no current entry left and is
    // refused here.
    if (!parent.HasCurrent() || parent.find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    find_ = tarnwick::FindFirstFileInFolder(parent.find_, parent.current_->cFileName, next_);
    if (find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    hasNext_ = true;
    folder_ = tarnwick::GetListedFolder(find_);
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!hasNext_)
        return FALSE;
    // Only the pointers trade places; the fetch then overwrites the old current entry. With
    // entries a and b, the first call makes a current and returns TRUE, the second makes b current
    // and returns FALSE, and a third returns FALSE above with b still current.
    std::swap(current_, next_);
    hasCurrent_ = true;
    hasNext_ = FindNextFileA(find_, next_) != FALSE;
    return hasNext_ ? TRUE : FALSE;
}

void CFileFind::Close()
{
    if (find_ != INVALID_HANDLE_VALUE)
        FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
    // The text belongs to the handle just closed, so the pointer must go with it.
    folder_ = nullptr;
    hasCurrent_ = false;
    hasNext_ = false;
}

BOOL CFileFind::IsDots() const
{
    if (!HasCurrent())
        return FALSE;
    const char* name = current_->cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsDirectory() const
{
    return HasCurrent() && (current_->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsHidden() const
{
    return HasCurrent() && (current_->dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const
{
    return HasCurrent() ? CString(current_->cFileName) : CString();
}

LPCTSTR CFileFind::GetFileNameText() const
{
    return HasCurrent() ? current_->cFileName : "";
}

CString CFileFind::GetFilePath() const
{
    if (!HasCurrent())
        return CString();
    CString path(folder_);
    path += current_->cFileName;
    return path;
}

BOOL CFileFind::GetFolderId(FILE_ID_INFO* pId) const
{
    if (find_ == INVALID_HANDLE_VALUE || pId == nullptr)
        return FALSE;
    return GetFileInformationByHandleEx(find_, FileIdInfo, pId, sizeof *pId);
}

LPCTSTR CFileFind::GetFolderText() const
{
    return folder_ != nullptr ? folder_ : "";
}
